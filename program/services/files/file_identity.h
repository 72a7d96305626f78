#pragma once
// Which file a path reaches, its links followed: two paths name one file
// when their device and inode agree, however they are spelled.
#include <sys/stat.h>

#include <QByteArray>
#include <optional>

namespace tenvik::program {

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// None when nothing is there (or it cannot be queried).
inline std::optional<FileId> IdOf(const QByteArray& path) {
  struct stat info {};
  if (path.isEmpty() || stat(path.constData(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

}  // namespace tenvik::program
