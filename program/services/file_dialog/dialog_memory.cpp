#include "services/file_dialog/dialog_memory.h"

#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

#include "services/files/answer_probe.h"

namespace tenvik::program {

namespace {

const QString kGroup = QStringLiteral("FileDialog");
const QString kShortcuts = QStringLiteral("shortcuts");

// The folder Qt's per-user settings lie in, and this program's own one.
QString UsersSettingsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString MemoryFolder() { return UsersSettingsFolder() + QStringLiteral("/Mervo Software/Tenvik130"); }

// Qt's dialog reads and writes QSettings(UserScope, "QtProject"): the
// per-user folder of the native format decides where that file lies.
void SetUsersSettingsFolder(const QString& folder) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

// How many DialogMemoryInUse live (a dialog made inside another's making).
int& InUse() {
  static int in_use = 0;
  return in_use;
}

// Places that name no file ("file:" stands for the machine's drives) are
// asked nothing.
QString LocalPathOf(const QString& address) {
  const QUrl url(address);
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

QString DialogMemoryFile() { return MemoryFolder() + QStringLiteral("/QtProject.conf"); }

DialogMemoryInUse::DialogMemoryInUse() {
  if (InUse()++ == 0) SetUsersSettingsFolder(MemoryFolder());
}

DialogMemoryInUse::~DialogMemoryInUse() {
  if (--InUse() == 0) SetUsersSettingsFolder(UsersSettingsFolder());
}

DialogMemory::DialogMemory(const QString& start_folder) {
  // The file Qt's dialog reads as it is made (the native format is INI here).
  QSettings settings(DialogMemoryFile(), QSettings::IniFormat);
  settings.beginGroup(kGroup);
  settings.setValue(QStringLiteral("lastVisited"), QUrl::fromLocalFile(start_folder).toString());
  const QStringList shortcuts = settings.value(kShortcuts).toStringList();
  QList<QByteArray> paths;
  for (const QString& address : shortcuts) {
    if (const QString path = LocalPathOf(address); !path.isEmpty()) paths << QFile::encodeName(path);
  }
  if (paths.isEmpty()) return;
  const QList<std::optional<Silence>> silences = SilencesOf(paths);
  QStringList answering;
  qsizetype asked = 0;
  for (qsizetype at = 0; at < shortcuts.size(); ++at) {
    if (!LocalPathOf(shortcuts[at]).isEmpty() && silences[asked++]) {
      left_out_.append({at, shortcuts[at]});
    } else {
      answering << shortcuts[at];
    }
  }
  if (!left_out_.isEmpty()) settings.setValue(kShortcuts, answering);
}

DialogMemory::~DialogMemory() {
  if (!left_out_.isEmpty()) {
    QSettings settings(DialogMemoryFile(), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    // The places the dialog kept, in its order, and those left out where they stood.
    QStringList kept = settings.value(kShortcuts).toStringList();
    for (const auto& [at, address] : left_out_) {
      if (!kept.contains(address)) kept.insert(std::min(at, kept.size()), address);
    }
    settings.setValue(kShortcuts, kept);
  }
}

void ForgetLastFolder(QFileDialog* dialog) {
  // An empty folder shows the machine's drives and empties Qt's memory of
  // the last one.
  dialog->setDirectory(QString());
}

}  // namespace tenvik::program
