#pragma once
// File systems a test mounts over a folder of its own, each of a kind a
// user browses: an overlay of local folders, an ext4 image on a loop device,
// and an NTFS image served by ntfs-3g over a loop device ("fuseblk" with a
// /dev source). Mounting needs the right to (root, as on CI) and the tools
// (mkfs.ext4, mkntfs and ntfs-3g: scripts/setup.sh installs them); where
// one is missing, why_not() names it and the test is skipped. Unmounted as
// it goes (its loop device freed), or by a MountGuardian should the test
// end otherwise.
#include <QString>
#include <optional>

#include "support/mount_guardian.h"

namespace tenvik::testing {

enum class DiskKind { kOverlay, kLoopExt4, kNtfs };

class DiskMount {
 public:
  // Mounts an empty file system of `kind` at `mount_point` (made when
  // missing); its image and layers lie in `work` (made too).
  DiskMount(DiskKind kind, const QString& work, const QString& mount_point);
  ~DiskMount();
  DiskMount(const DiskMount&) = delete;
  DiskMount& operator=(const DiskMount&) = delete;

  bool mounted() const { return mounted_; }
  const QString& why_not() const { return why_not_; }

 private:
  bool MountOverlay(const QString& work);
  bool MountExt4(const QString& work);
  bool MountNtfs(const QString& work);
  bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr);

  QByteArray mount_point_;
  QString loop_device_;  // the one this mount holds, freed as it goes
  QByteArray layers_;    // an overlay's upper layers, on a tmpfs of their own
  std::optional<MountGuardian> layers_guardian_;
  bool mounted_ = false;
  QString why_not_;
  std::optional<MountGuardian> guardian_;
};

}  // namespace tenvik::testing
