#include "services/errors/data_folder.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// What making a folder came to: empty `reason` on success, else the
// system's reason for the first part that could not be made ("Not a
// directory" where something else stands in the way), and the cause it
// gives the way out.
struct Made {
  QString reason;
  FolderProblem::Cause cause = FolderProblem::Cause::kOther;
  QString at = {};  // the part that could not be made
};

FolderProblem::Cause CauseOf(int error) {
  switch (error) {
    case ENOTDIR: return FolderProblem::Cause::kInTheWay;
    case EACCES:
    case EPERM:
    case EROFS: return FolderProblem::Cause::kNotWritable;
    case ENOSPC:
    case EDQUOT: return FolderProblem::Cause::kNoRoom;
    default: return FolderProblem::Cause::kOther;
  }
}

// Makes every missing folder of `folder`, the last one private (0700).
Made MakeFolders(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
    const QByteArray part = slash < 0 ? path : path.left(slash);
    const mode_t mode = slash < 0 ? 0700 : 0777;
    struct stat info {};
    int error = 0;
    if (::stat(part.constData(), &info) != 0) {
      if (errno != ENOENT) {
        error = errno;
      } else if (::mkdir(part.constData(), mode) != 0 && errno != EEXIST) {
        error = errno;
      } else if (::stat(part.constData(), &info) != 0) {
        error = ENOTDIR;  // a link that leads nowhere stands in the way
      }
    }
    if (error == 0 && !S_ISDIR(info.st_mode)) error = ENOTDIR;
    if (error != 0) {
      return {QString::fromLocal8Bit(std::strerror(error)), CauseOf(error), QFile::decodeName(part)};
    }
    if (slash < 0) return {};
  }
}

FolderProblem Problem(const QString& folder, const Made& made) {
  FolderProblem problem{folder, made.reason, made.cause};
  if (made.cause == FolderProblem::Cause::kInTheWay) problem.in_the_way = made.at;
  return problem;
}

// The data folder made when missing and kept private.
Made PrepareFolder(const QString& folder) {
  if (folder.isEmpty()) return {QStringLiteral("no folder for the user's data is known")};
  const Made made = MakeFolders(folder);
  if (made.reason.isEmpty()) ::chmod(QFile::encodeName(folder).constData(), 0700);
  return made;
}

// The engine's reason for a write of `path` that failed, in its record:
// "<path> could not be written: <reason> (<step>)".
QString EngineReason(const QList<LogRecord>& records, const QByteArray& path) {
  for (qsizetype i = records.size() - 1; i >= 0; --i) {
    const QByteArray& message = records[i].message;
    if (!message.startsWith(path + ' ')) continue;
    const qsizetype colon = message.indexOf(": ", path.size());
    if (colon < 0) continue;
    QByteArray reason = message.mid(colon + 2);
    for (const char* end : {" (", "; ", ", "}) {
      if (const qsizetype at = reason.indexOf(end); at > 0) reason.truncate(at);
    }
    return QString::fromLocal8Bit(reason);
  }
  return {};
}

// The cause a reason in the system's words gives the way out.
FolderProblem::Cause CauseOf(const QString& reason) {
  for (const int error : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS}) {
    if (reason == QString::fromLocal8Bit(std::strerror(error))) return CauseOf(error);
  }
  return FolderProblem::Cause::kOther;
}

}  // namespace

QString DataFolder() {
  const QString folder = Location();
  return PrepareFolder(folder).reason.isEmpty() ? folder : QString();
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
  if (const Made made = PrepareFolder(folder); !made.reason.isEmpty()) return Problem(folder, made);
  const QString refusal = WriteRefusal(QFile::encodeName(folder));
  return {folder, refusal, refusal.isEmpty() ? FolderProblem::Cause::kOther : FolderProblem::Cause::kNotWritable};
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
  if (const Made made = MakeFolders(folder); !made.reason.isEmpty()) return Problem(folder, made);
  // Every replace empties it first, and Undo notes there what it restored.
  if (const QString refusal = WriteRefusal(QFile::encodeName(folder)); !refusal.isEmpty()) {
    return {folder, refusal, FolderProblem::Cause::kNotWritable};
  }
  // Each safe copy takes room, and Undo's notes too.
  if (const QString refusal = RoomRefusal(QFile::encodeName(folder)); !refusal.isEmpty()) {
    return {folder, refusal, FolderProblem::Cause::kNoRoom};
  }
  return {folder, {}};
}

FolderProblem UndoListRewriteProblem(const QList<LogRecord>& records) {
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
      return {shown, QStringLiteral("It is %1, not a file.").arg(kind), FolderProblem::Cause::kInTheWay,
              shown};
    }
    if (const QString refusal = WriteRefusal(path); !refusal.isEmpty()) {
      return {shown, refusal, FolderProblem::Cause::kNotWritable};
    }
  }
  for (const QByteArray& path : {list, list + ".restored", list + ".error"}) {
    const QString reason = EngineReason(records, path);
    if (reason.isEmpty()) continue;
    // Room and rights are the folder's: its way out names the folder.
    const FolderProblem::Cause cause = CauseOf(reason);
    const bool folders = cause == FolderProblem::Cause::kNoRoom || cause == FolderProblem::Cause::kNotWritable;
    return {folders ? QFileInfo(QFile::decodeName(list)).path() : QFile::decodeName(path), reason, cause};
  }
  return {QFile::decodeName(list), QStringLiteral("The error log says why.")};
}

bool UndoListHoldsEntries() {
  struct stat info {};
  const QByteArray list = UndoListPath();
  return !list.isEmpty() && ::stat(list.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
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
