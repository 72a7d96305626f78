#pragma once
// A folder on one kind of file system a user browses, for a test row: a
// plain folder on the test's own disk, an overlay of local folders, an ext4
// image on a loop device, an NTFS image through ntfs-3g (fuseblk), or a FUSE
// mount (bindfs) that runs, whose daemon is stopped as a share that hangs,
// or whose daemon ended and a new one was mounted there. The folder lies in
// a fixture folder of its own, as "<dir>/mnt", and holds a string pair list
// "x.rsl" and a folder "sub" with "y.rsl" in it. Where the kind cannot be
// mounted here, why_not() names what is missing and the row is skipped.
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "support/disk_mounts.h"
#include "support/fixture_folder.h"
#include "support/stoppable_fuse_mount.h"

namespace tenvik::testing {

enum class PlaceKind { kFolder, kOverlay, kLoopExt4, kNtfs, kFuse, kFuseStopped, kFuseEndedAndBack };

// Every kind, in the order of the rows, and the name a row gives it.
QList<PlaceKind> AllPlaceKinds();
QString NameOf(PlaceKind kind);

class MountedPlace {
 public:
  explicit MountedPlace(PlaceKind kind);
  // Lets a stopped daemon go on before the mount goes.
  ~MountedPlace();

  bool ready() const { return why_not_.isEmpty(); }
  const QString& why_not() const { return why_not_; }
  PlaceKind kind() const { return kind_; }
  // Whether the file system stops answering once the row begins.
  bool stops() const { return kind_ == PlaceKind::kFuseStopped; }

  // The fixture folder that holds the place, and the place itself.
  QString dir() const { return fixture_.path(); }
  QString point() const { return fixture_.path() + QStringLiteral("/mnt"); }
  // "<dir>" and "<mnt>" in `text` replaced by those paths.
  QString Placed(QString text) const;
  // The place's file system answers no more from now on, where the row's
  // kind says so, for `at_most` or until Resume.
  void Begin(std::chrono::milliseconds at_most);
  void Resume();
  // The FUSE mount, where the kind has one (for a sequence that ends and
  // mounts it again); null otherwise.
  StoppableFuseMount* fuse() { return fuse_ ? &*fuse_ : nullptr; }

 private:
  PlaceKind kind_;
  FixtureFolder fixture_;
  std::optional<DiskMount> disk_;
  std::optional<StoppableFuseMount> fuse_;
  QString why_not_;
};

}  // namespace tenvik::testing
