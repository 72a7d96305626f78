#include "services/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "services/errors/report_error.h"
#include "services/files/write_access.h"

namespace tenvik::program {

namespace {

// The per-user file of organisation "Mervo Software", application
// "Tenvik130", named by its path: Qt's per-user settings folder is pointed
// elsewhere while a file dialog lives (file_dialog/dialog_memory.h).
QSettings UserSettings() {
  return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/Mervo Software/Tenvik130.conf"),
                   QSettings::NativeFormat);
}

// A settings file that cannot be used fails every read or every write the
// same way: each is recorded once a session, not once per value.
void RecordOnce(const QString& what, const QString& problem, const QString& routine,
                const QString& name) {
  if (!ProgramErrors().FirstOccurrence(what)) return;
  ReportError(problem, QStringLiteral("Settings value '") + name + QStringLiteral("'"),
              QStringLiteral("modRegistry"), routine, false);
}

// Why the settings file cannot be read: empty while it can. AccessError
// says nothing about reading: it is also what a write that failed earlier
// leaves behind (Qt keeps the unsaved value and retries it at every sync).
QString ReadProblem(const QSettings& settings) {
  if (settings.status() == QSettings::FormatError) {
    return QStringLiteral("the settings file is malformed: ") + settings.fileName();
  }
  const QFileInfo file(settings.fileName());
  if (file.exists() && (!file.isFile() || !file.isReadable())) {
    return QStringLiteral("the settings file cannot be read: ") + settings.fileName();
  }
  return {};
}

// Why the settings file cannot be written, asked before Qt tries: a write
// that fails stays pending in Qt's shared copy of the file. Qt replaces
// the file by a new one made in its folder, so the folder counts too.
QString WriteProblem(const QSettings& settings) {
  const QString file = settings.fileName();
  for (const QString& path : {file, QFileInfo(file).absolutePath()}) {
    const QString refusal = WriteRefusal(QFile::encodeName(path));
    if (!refusal.isEmpty()) return path + QStringLiteral(": ") + refusal;
  }
  return {};
}

}  // namespace

QByteArray GetRegistryValue(const QString& name, const QByteArray& default_value) {
  return Trapped({"modRegistry", "GetRegistryValue"}, QByteArray(), [&] {
    QSettings settings = UserSettings();
    if (const QString problem = ReadProblem(settings); !problem.isEmpty()) {
      RecordOnce(QStringLiteral("settings read"), problem, QStringLiteral("GetRegistryValue"), name);
      return default_value;
    }
    const QVariant stored = settings.value(name);
    if (!stored.isValid()) return default_value;
    QByteArray bytes = stored.toByteArray();
    // The buffer holds the text and its NUL: a longer value is refused.
    if (bytes.size() > kSettingsValueLimit + 1) return default_value;
    if (bytes.endsWith('\0')) bytes.chop(1);
    return bytes;
  });
}

bool SetRegistryValue(const QString& name, const QByteArray& value) {
  return Trapped({"modRegistry", "SetRegistryValue"}, false, [&] {
    QSettings settings = UserSettings();
    auto refused = [&](const QString& problem) {
      RecordOnce(QStringLiteral("settings write"),
                 QStringLiteral("the settings file cannot be written: ") + problem,
                 QStringLiteral("SetRegistryValue"), name);
      return false;
    };
    QByteArray stored = value;
    stored.append('\0');
    // A value already stored as it is costs no write: each write flushes
    // the file to disk, and the window stores its unchanged settings often
    // (at every start among them).
    if (ReadProblem(settings).isEmpty() && settings.value(name).toByteArray() == stored) {
      return true;
    }
    if (const QString problem = WriteProblem(settings); !problem.isEmpty()) return refused(problem);
    settings.setValue(name, stored);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
      return refused(settings.fileName() + (settings.status() == QSettings::FormatError
                                                ? QStringLiteral(": it is malformed")
                                                : QStringLiteral(": access denied")));
    }
    return true;
  });
}

QByteArray HomeFolder() {
  QByteArray home = QFile::encodeName(QDir::homePath());
  if (!home.endsWith('/')) home.append('/');
  return home;
}

QByteArray DefaultSetting(const QString& name) {
  if (name == setting::kEditor) return QByteArrayLiteral("xdg-open %F");
  if (name == setting::kWorkDir || name == setting::kInpDir || name == setting::kOutDir ||
      name == setting::kUndoDir) {
    return HomeFolder();
  }
  return {};
}

}  // namespace tenvik::program
