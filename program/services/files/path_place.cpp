/*
 * Resolves an absolute path the way the system does, keeping the resolved prefix and a queue of
 * pending parts. Before each prefix is lstat'ed, its mount is looked up in the table and `may_ask`
 * is consulted, and the first refusal ends the walk. Link targets are spliced into the queue, and
 * ".." moves to the textual parent of the prefix.
 */
#include "services/files/path_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <algorithm>

#include "services/files/file_system_kinds.h"

namespace tenvik::program {

namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

QList<QByteArray> Parts(const QByteArray& path) { return path.split('/'); }

// "/a/b" gives "/a", while "/a" and "/" give "/".
QByteArray Parent(const QByteArray& folder) {
  const qsizetype slash = folder.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
  return folder == "/" ? "/" + name : folder + '/' + name;
}

QByteArray LinkTarget(const QByteArray& link) {
  QByteArray target(4096, '\0');
  // `readlink` adds no terminating NUL, so only `got` bytes are kept. A failure yields empty,
  // which ends the walk.
  const ssize_t got = ::readlink(link.constData(), target.data(), size_t(target.size()));
  return got > 0 ? target.left(got) : QByteArray();
}

// Only empty or "." parts remain, so "/mnt/" still counts as the mount point itself.
bool NothingFollows(const QList<QByteArray>& pending) {
  return std::all_of(pending.cbegin(), pending.cend(),
                     [](const QByteArray& rest) { return rest.isEmpty() || rest == "."; });
}

}  // namespace

PathPlace PlaceOf(const QString& path) { return PlaceOf(path, MountTable::Current()); }

PathPlace PlaceOf(const QString& path, const MountTable& table) {
  return WalkPath(QFile::encodeName(path), table, AnswersLikeADisk);
}

PathPlace WalkPath(const QByteArray& path, const MountTable& table,
                   const std::function<bool(const Mount&)>& may_ask) {
  QList<QByteArray> pending = Parts(path);
  bool allowed = true;
  // Where `at` lies; `allowed` says whether its file system may be asked.
  const auto place = [&](const QByteArray& at) {
    const std::optional<Mount> mount = table.MountOf(at);
    // A prefix on no listed mount, for example with an empty table, answers the default local
    // place and allows asking.
    if (!mount) {
      allowed = true;
      return PathPlace{};
    }
    allowed = may_ask(*mount);
    return PathPlace{allowed, mount->type, mount->point, mount->id,
                     mount->point == at && NothingFollows(pending)};
  };
  QByteArray resolved("/");
  PathPlace here = place(resolved);
  if (!allowed) return here;
  int links = 0;
  while (!pending.isEmpty()) {
    const QByteArray part = pending.takeFirst();
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      resolved = Parent(resolved);
      here = place(resolved);
      if (!allowed) return here;
      continue;
    }
    const QByteArray next = Joined(resolved, part);
    here = place(next);
    if (!allowed) return here;
    struct stat info {};
    if (::lstat(next.constData(), &info) != 0) return here;  // nothing further can be mounted
    if (S_ISLNK(info.st_mode)) {
      const QByteArray target = LinkTarget(next);
      // Past 40 links the walk stops where it stands, as the system would refuse the path.
      if (target.isEmpty() || ++links > kMostLinks) return here;
      // With "/a/l" linking to "b/c", the queue becomes b, c, then the rest, and the prefix stays
      // "/a" so the target resolves from the link's folder. An absolute target restarts at "/".
      pending = Parts(target) + pending;
      if (target.startsWith('/')) {
        resolved = "/";
        here = place(resolved);
        if (!allowed) return here;
      }
      continue;
    }
    resolved = next;
  }
  return here;
}

}  // namespace tenvik::program
