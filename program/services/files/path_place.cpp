#include "services/files/path_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <algorithm>
#include <string_view>

#include "services/files/mount_table.h"
#include "tenvik130/local_file_systems.h"

namespace tenvik::program {

namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

QList<QByteArray> Parts(const QByteArray& path) { return path.split('/'); }

QByteArray Parent(const QByteArray& folder) {
  const qsizetype slash = folder.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
  return folder == "/" ? "/" + name : folder + '/' + name;
}

QByteArray LinkTarget(const QByteArray& link) {
  QByteArray target(4096, '\0');
  const ssize_t got = ::readlink(link.constData(), target.data(), size_t(target.size()));
  return got > 0 ? target.left(got) : QByteArray();
}

}  // namespace

PathPlace PlaceOf(const QString& path) { return PlaceOf(path, MountTable::Current()); }

PathPlace PlaceOf(const QString& path, const MountTable& table) {
  // Where `at` lies, once it is known that nothing on its way may stall.
  const auto place = [&](const QByteArray& at) {
    const std::optional<Mount> mount = table.MountOf(at);
    if (!mount) return PathPlace{};
    const std::string_view type(mount->type.constData(), size_t(mount->type.size()));
    return PathPlace{IsLocalFileSystem(type), mount->type, mount->point == at};
  };
  QByteArray resolved("/");
  PathPlace here = place(resolved);
  if (!here.local) return here;
  QList<QByteArray> pending = Parts(QFile::encodeName(path));
  int links = 0;
  while (!pending.isEmpty()) {
    const QByteArray part = pending.takeFirst();
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      resolved = Parent(resolved);
      here = place(resolved);
      continue;
    }
    const QByteArray next = Joined(resolved, part);
    here = place(next);
    if (!here.local) {
      // The path names the mount point itself only where nothing follows.
      here.mount_point = here.mount_point && std::all_of(pending.cbegin(), pending.cend(), [](const QByteArray& rest) {
                           return rest.isEmpty() || rest == ".";
                         });
      return here;
    }
    // On a local file system: asking about it answers at once.
    struct stat info {};
    if (::lstat(next.constData(), &info) != 0) return here;  // nothing further can be mounted
    if (S_ISLNK(info.st_mode)) {
      const QByteArray target = LinkTarget(next);
      if (target.isEmpty() || ++links > kMostLinks) return here;
      pending = Parts(target) + pending;
      if (target.startsWith('/')) {
        resolved = "/";
        here = place(resolved);
        if (!here.local) return here;
      }
      continue;
    }
    resolved = next;
  }
  return here;
}

}  // namespace tenvik::program
