/*
 * Reads and stores the dialogs' start folders as settings, falling back to each setting's default.
 */
#include "services/file_dialog/dialog_folders.h"

#include "services/settings/settings.h"

namespace tenvik::program {

QString DialogStartFolder(const QString& setting) {
  QString folder = QString::fromUtf8(GetRegistryValue(setting, DefaultSetting(setting)));
  // The root "/" stays whole; "/data/in/" becomes "/data/in".
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

void RememberDialogFolder(const QString& setting, const QString& folder) {
  SetRegistryValue(setting, folder.toUtf8());
}

}  // namespace tenvik::program
