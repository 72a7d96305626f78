#include "services/errors/data_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tenvik::program {

QString DataFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  return folder;
}

QByteArray ErrorLogPath() {
  const QString folder = DataFolder();
  if (folder.isEmpty()) return {};
  return QFile::encodeName(folder + QStringLiteral("/Error.log"));
}

QByteArray UndoListPath() {
  const QString folder = DataFolder();
  if (folder.isEmpty()) return {};
  return QFile::encodeName(folder + QStringLiteral("/undo/undo_list.txt"));
}

}  // namespace tenvik::program
