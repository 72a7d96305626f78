#include "services/errors/data_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "services/files/file_problem.h"
#include "services/files/write_access.h"

namespace tenvik::program {

namespace {

QString Location() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Makes every missing folder of `folder`, the last one private (0700);
// empty on success, else the system's reason for the first part that could
// not be made ("Not a directory" where a file stands in the way).
QString MakeFolders(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
    const QByteArray part = slash < 0 ? path : path.left(slash);
    const mode_t mode = slash < 0 ? 0700 : 0777;
    struct stat info {};
    if (::stat(part.constData(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    } else if (errno != ENOENT || (::mkdir(part.constData(), mode) != 0 && errno != EEXIST)) {
      return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (slash < 0) return {};
  }
}

// The data folder made when missing and kept private; the system's reason
// when it cannot be made.
QString PrepareFolder(const QString& folder) {
  if (folder.isEmpty()) return QStringLiteral("no folder for the user's data is known");
  if (const QString reason = MakeFolders(folder); !reason.isEmpty()) return reason;
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  return {};
}

}  // namespace

QString DataFolder() {
  const QString folder = Location();
  return PrepareFolder(folder).isEmpty() ? folder : QString();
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

FolderProblem DataFolderProblem() {
  const QString folder = Location();
  if (const QString reason = PrepareFolder(folder); !reason.isEmpty()) return {folder, reason};
  return {folder, WriteRefusal(QFile::encodeName(folder))};
}

FolderProblem UndoFolderProblem() {
  const QString folder = Location() + QStringLiteral("/undo");
  if (folder.contains(QLatin1Char('\t')) || folder.contains(QLatin1Char('\n')) ||
      folder.contains(QLatin1Char('\r'))) {
    return {folder,
            QStringLiteral("Its path holds a tab or a line break, which the undo list "
                           "cannot hold."),
            FolderProblem::Cause::kUnfitPath};
  }
  if (const QString reason = MakeFolders(folder); !reason.isEmpty()) return {folder, reason};
  // Every replace empties it first, and Undo notes there what it restored.
  if (const QString refusal = WriteRefusal(QFile::encodeName(folder)); !refusal.isEmpty()) {
    return {folder, refusal, FolderProblem::Cause::kNotWritable};
  }
  return {folder, {}};
}

FolderProblem UndoListRewriteProblem() {
  if (FolderProblem folder = UndoFolderProblem(); folder.exists()) return folder;
  const QByteArray list = UndoListPath();
  for (const QByteArray& path : {list, list + ".restored", list + ".error"}) {
    const QString shown = QFile::decodeName(path);
    const QString kind = KindAt(path);
    if (kind.isEmpty()) {
      if (path == list) return {shown, MissingFileReason(path)};
      continue;
    }
    if (kind != QStringLiteral("a file")) {
      return {shown, QStringLiteral("It is %1, not a file.").arg(kind)};
    }
    if (const QString refusal = WriteRefusal(path); !refusal.isEmpty()) return {shown, refusal};
  }
  return {QFile::decodeName(list), QStringLiteral("The error log says why.")};
}

QString DataFolderSource() {
  const QString from_environment = qEnvironmentVariable("XDG_DATA_HOME");
  if (!from_environment.isEmpty() && Location().startsWith(from_environment)) {
    return QStringLiteral("XDG_DATA_HOME (%1)").arg(ShownPath(from_environment));
  }
  return QStringLiteral("the home folder (%1/.local/share)").arg(ShownPath(QDir::homePath()));
}

QString FolderAndReason(const FolderProblem& problem) {
  const QString crlf = QStringLiteral("\r\n");
  return crlf + crlf + ShownPath(problem.folder) + crlf + problem.reason + crlf + crlf;
}

QString ShownPath(const QString& path) {
  QString shown = path;
  return shown.replace(QLatin1Char('\t'), QStringLiteral("^I"))
      .replace(QLatin1Char('\n'), QStringLiteral("^J"))
      .replace(QLatin1Char('\r'), QStringLiteral("^M"));
}

}  // namespace tenvik::program
