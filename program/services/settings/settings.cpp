#include "services/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {

QString StatusText(QSettings::Status status) {
  return status == QSettings::FormatError ? QStringLiteral("the settings file is malformed")
                                          : QStringLiteral("the settings file cannot be accessed");
}

void RecordFailure(const QSettings& settings, const QString& routine, const QString& name) {
  ReportError(StatusText(settings.status()) + QStringLiteral(": ") + settings.fileName(),
              QStringLiteral("Settings value '") + name + QStringLiteral("'"),
              QStringLiteral("modRegistry"), routine, false);
}

QSettings UserSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Mervo Software"),
                   QStringLiteral("Tenvik130"));
}

}  // namespace

QByteArray GetRegistryValue(const QString& name, const QByteArray& default_value) {
  return Trapped({"modRegistry", "GetRegistryValue"}, QByteArray(), [&] {
    QSettings settings = UserSettings();
    if (settings.status() != QSettings::NoError) {
      RecordFailure(settings, QStringLiteral("GetRegistryValue"), name);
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
    QByteArray stored = value;
    stored.append('\0');
    settings.setValue(name, stored);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
      RecordFailure(settings, QStringLiteral("SetRegistryValue"), name);
      return false;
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
