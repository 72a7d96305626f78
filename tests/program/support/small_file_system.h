#pragma once
// A small memory file system (tmpfs) mounted over a folder for one test,
// which the test can fill to the last byte, as a full disk is. Mounting
// needs the right to (root, as on CI); where it is refused, why_not() says
// so and the test is skipped. Unmounted as it goes, or by a MountGuardian
// should the test end otherwise.
#include <QString>
#include <optional>

#include "support/mount_guardian.h"

namespace tenvik::testing {

class SmallFileSystem {
 public:
  // Mounts `kilobytes` of room over `folder` (made when missing).
  SmallFileSystem(const QString& folder, int kilobytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const QString& why_not() const { return why_not_; }

  // Takes all the room left with a file of its own; Empty gives it back.
  void Fill();
  void Empty();

 private:
  QByteArray folder_;
  bool mounted_ = false;
  QString why_not_;
  std::optional<MountGuardian> guardian_;
};

}  // namespace tenvik::testing
