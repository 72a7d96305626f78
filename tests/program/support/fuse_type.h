#pragma once
// Whether a FUSE file system stands at a path, as statfs names its type:
// how a test sees that a FUSE daemon has mounted, or has let go.
#include <sys/vfs.h>

#include <QByteArray>

namespace tenvik::testing {

// How long a FUSE daemon may take to show its mount: a machine loaded many
// times over was seen to need seconds, where a quiet one needs a fraction
// of one. A row whose mount never comes is skipped, naming it.
inline constexpr int kMountWaitSteps = 2400;  // of 50 ms: two minutes

inline bool IsFuse(const QByteArray& path) {
  constexpr long kFuseMagic = 0x65735546;
  struct statfs about {};
  return ::statfs(path.constData(), &about) == 0 && about.f_type == kFuseMagic;
}

}  // namespace tenvik::testing
