#pragma once
// Whether a FUSE file system stands at a path, as statfs names its type:
// how a test sees that a FUSE daemon has mounted, or has let go.
#include <sys/vfs.h>

#include <QByteArray>

namespace tenvik::testing {

inline bool IsFuse(const QByteArray& path) {
  constexpr long kFuseMagic = 0x65735546;
  struct statfs about {};
  return ::statfs(path.constData(), &about) == 0 && about.f_type == kFuseMagic;
}

}  // namespace tenvik::testing
