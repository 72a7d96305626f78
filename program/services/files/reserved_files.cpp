/*
 * Checks whether a path the user aims output at is one of the program's own kept files: the error
 * log, the undo list, the list's notes and damaged copies, or anything in the undo folder.
 * ReservedFileReason resolves the path with Absolute and Resolved and compares it with the kept
 * paths, resolved the same way. It also compares device-and-inode identity, so a second hard link
 * or an odd spelling is still caught. OutputMayBeWritten turns a reason into an error message and
 * a refusal. DamagedUndoLists lists the damaged copies by number, using the same name test as the
 * note check.
 */
#include "services/files/reserved_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "services/errors/data_folder.h"
#include "services/files/answer_notice.h"
#include "services/files/file_identity.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLinkLimit = 40;  // as the system's own limit on links followed
const QByteArray kDamagedMark = QByteArrayLiteral(".damaged-");

// No slash, or only the leading one, gives "/": "a" and "/a" give "/", "/a/b" gives "/a".
QByteArray ParentOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// getcwd with a null buffer allocates the folder name, which the unique_ptr frees; if it fails,
// the path is taken as lying under "/".
QByteArray Absolute(const QByteArray& path) {
  if (path.startsWith('/')) return path;
  std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  return folder ? QByteArray(folder.get()) + '/' + path : QByteArray('/' + path);
}

// `path` (absolute) as the system reaches it: every symbolic link followed
// and "." and ".." taken away as far as the path exists; the part that does
// not exist yet joined on as written. A dangling link resolves to where a
// new file would be made through it.
QByteArray Resolved(QByteArray path, int links_left = kLinkLimit) {
  // A path that exists, links and all, is resolved by realpath at once; the steps below handle a
  // path whose last parts are missing, or a dangling link.
  if (char* real = ::realpath(path.constData(), nullptr)) {
    QByteArray resolved(real);
    std::free(real);
    return resolved;
  }
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  struct stat info {};
  // A dangling link's target is read and resolved in turn with one link fewer allowed, so a loop
  // of links stops after kLinkLimit steps; after that the link is treated as a plain name.
  if (links_left > 0 && ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // A link's st_size is its target's length; a zero size falls back to 4096. The extra byte lets
    // a full read, which may be cut short, be told apart and rejected below.
    QByteArray target(static_cast<qsizetype>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
    if (size > 0 && size < target.size()) {
      target.truncate(size);
      // A relative target counts from the link's folder: link "/d/l" pointing to "x" gives "/d/x".
      if (!target.startsWith('/')) target = ParentOf(path) + '/' + target;
      return Resolved(target, links_left - 1);
    }
  }
  if (path == "/") return path;
  const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
  // The parent is resolved recursively and the last name is handled against it.
  const QByteArray folder = Resolved(ParentOf(path), links_left);
  if (name.isEmpty() || name == ".") return folder;
  // For "/a/missing/..", the parent resolves to "/a/missing" and ".." then gives "/a".
  if (name == "..") return ParentOf(folder);
  return folder == "/" ? '/' + name : folder + '/' + name;
}

// Whether a file of `folder` (not its sub-folders) is the file `id`.
bool FolderHolds(const QByteArray& folder, const FileId& id) {
  DIR* listing = ::opendir(folder.constData());
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat info {};
    if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        FileId{info.st_dev, info.st_ino} == id) {
      found = true;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

// Only the list's name, then ".damaged-", then one or more digits: with list name "L",
// "L.damaged-12" passes, while "L.damaged-" and "L.damaged-1a" do not.
bool IsDamagedListName(const QByteArray& name, const QByteArray& list_name) {
  const QByteArray prefix = list_name + kDamagedMark;
  if (!name.startsWith(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + prefix.size(), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The undo list's notes: the engine keeps them beside it under its name.
bool IsNoteOf(const QByteArray& path, const QByteArray& list) {
  // The notes are matched by exact path; the damaged copies are matched by pattern, in the list's
  // own folder only.
  for (const char* note : {".changes", ".error", ".restored", ".running"}) {
    if (path == list + note) return true;
  }
  return ParentOf(path) == ParentOf(list) && IsDamagedListName(path.mid(path.lastIndexOf('/') + 1),
                                                               list.mid(list.lastIndexOf('/') + 1));
}

// The shared ending of the two undo-list reasons.
const QString kUndoNeedsIt =
    QStringLiteral("from which Undo last changes restores the files the last replacement changed.");

}  // namespace

QString ReservedFileReason(const QByteArray& path) {
  if (path.isEmpty()) return {};
  const QByteArray undo_list = UndoListPath();
  const QByteArray error_log = ErrorLogPath();
  if (undo_list.isEmpty() || error_log.isEmpty()) return {};  // no data folder: nothing kept
  // The candidate and the kept paths go through the same resolution, so "..", "//" and links on
  // either side meet.
  const QByteArray target = Resolved(Absolute(path));
  const QByteArray list = Resolved(undo_list);
  const QByteArray log = Resolved(error_log);
  const QByteArray undo_folder = ParentOf(list);
  // Where IdOf gives no identity, as for a file not made yet, only the path comparisons below
  // apply.
  const std::optional<FileId> id = IdOf(path);

  // The checks run in order (log, list, notes, undo folder), and the first match gives the reason.
  if (target == log || (id && id == IdOf(log))) {
    return QStringLiteral("It is the error log, where the program records what went wrong.");
  }
  if (target == list || (id && id == IdOf(list)))
    return QStringLiteral("It is the undo list, ") + kUndoNeedsIt;
  if (IsNoteOf(target, list)) return QStringLiteral("It belongs to the undo list, ") + kUndoNeedsIt;
  // The slash after undo_folder keeps a sibling named "<undo folder>x" out. FolderHolds catches a
  // hard link elsewhere to a file directly in the folder.
  if (target == undo_folder || target.startsWith(undo_folder + '/') ||
      (id && (id == IdOf(undo_folder) || FolderHolds(undo_folder, *id)))) {
    return QStringLiteral(
        "It lies in the undo folder, which holds the safe copies Undo last changes restores.");
  }
  return {};
}

bool OutputMayBeWritten(QWidget* owner, const QByteArray& path) {
  // When PathsAnswer says no, this returns false at once, and no reason is computed.
  if (!PathsAnswer(owner, {path})) return false;
  const QString reason = ReservedFileReason(path);
  if (reason.isEmpty()) return true;
  ShowMessage(owner,
              QStringLiteral("This file cannot be written:") + kCrLf + kCrLf +
                  QFile::decodeName(path) + kCrLf + kCrLf + reason + kCrLf +
                  QStringLiteral("Nothing was written: please choose another file."),
              QStringLiteral("Reserved file"), kIconError);
  return false;
}

// Reads the undo list's folder directly and keeps the full paths of names that pass
// IsDamagedListName. Without a data folder, or with an unreadable folder, the result is empty.
QList<QByteArray> DamagedUndoLists() {
  const QByteArray list = UndoListPath();
  if (list.isEmpty()) return {};
  const QByteArray folder = ParentOf(list);
  const QByteArray list_name = list.mid(list.lastIndexOf('/') + 1);
  QList<QByteArray> kept;
  DIR* listing = ::opendir(folder.constData());
  if (listing == nullptr) return {};
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArray name(entry->d_name);
    if (IsDamagedListName(name, list_name)) kept.append(folder + '/' + name);
  }
  ::closedir(listing);
  // By N, as the engine numbers them.
  const qsizetype number_at = folder.size() + 1 + list_name.size() + kDamagedMark.size();
  std::sort(kept.begin(), kept.end(), [number_at](const QByteArray& a, const QByteArray& b) {
    const QByteArray na = a.mid(number_at), nb = b.mid(number_at);
    // Shorter digit strings sort first and equal lengths compare as text, so "2" comes before
    // "10", and "09" before "10".
    return na.size() != nb.size() ? na.size() < nb.size() : na < nb;
  });
  return kept;
}

}  // namespace tenvik::program
