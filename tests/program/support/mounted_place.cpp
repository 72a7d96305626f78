/*
 * Builds one test place per PlaceKind under its own fixture folder: a plain folder, a DiskMount of
 * the matching kind, or a StoppableFuseMount over a backing folder. Then it writes the same two
 * list files into it. A failing step leaves its reason in why_not_, and ready() goes false. Begin
 * and Resume stop and restart the FUSE daemon only for the stopped kind, and the destructor
 * resumes it before the mounts are dropped.
 */
#include "support/mounted_place.h"

#include <QDir>
#include <QFile>

namespace tenvik::testing {

QList<PlaceKind> AllPlaceKinds() {
  return {PlaceKind::kFolder, PlaceKind::kOverlay,     PlaceKind::kLoopExt4,        PlaceKind::kNtfs,
          PlaceKind::kFuse,   PlaceKind::kFuseStopped, PlaceKind::kFuseEndedAndBack};
}

QString NameOf(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::kFolder: return QStringLiteral("a plain folder");
    case PlaceKind::kOverlay: return QStringLiteral("an overlay");
    case PlaceKind::kLoopExt4: return QStringLiteral("ext4 on a loop device");
    case PlaceKind::kNtfs: return QStringLiteral("ntfs-3g on a loop device");
    case PlaceKind::kFuse: return QStringLiteral("bindfs running");
    case PlaceKind::kFuseStopped: return QStringLiteral("bindfs stopped");
    case PlaceKind::kFuseEndedAndBack: return QStringLiteral("bindfs ended and mounted again");
  }
  // Reached only for a value outside the enum, which gets an empty name.
  return {};
}

MountedPlace::MountedPlace(PlaceKind kind) : kind_(kind) {
  const QString work = dir() + QStringLiteral("/work");
  switch (kind) {
    case PlaceKind::kFolder: QDir().mkpath(point()); break;
    case PlaceKind::kOverlay: disk_.emplace(DiskKind::kOverlay, work, point()); break;
    case PlaceKind::kLoopExt4: disk_.emplace(DiskKind::kLoopExt4, work, point()); break;
    case PlaceKind::kNtfs: disk_.emplace(DiskKind::kNtfs, work, point()); break;
    case PlaceKind::kFuse:
    case PlaceKind::kFuseStopped:
    case PlaceKind::kFuseEndedAndBack:
      // Stopped, it answers nothing from the kernel's memory either.
      fuse_.emplace(dir() + QStringLiteral("/backing"), point(), false);
      break;
  }
  if (disk_ && !disk_->mounted()) why_not_ = disk_->why_not();
  if (fuse_ && !fuse_->mounted()) why_not_ = fuse_->why_not();
  // A mount that failed is not written to.
  if (!why_not_.isEmpty()) return;
  if (!QDir().mkpath(point() + QStringLiteral("/sub"))) why_not_ = QStringLiteral("the place cannot be written");
  // Each file holds one line of two tab-separated fields ended by CR LF.
  for (const QString& name : {QStringLiteral("/x.rsl"), QStringLiteral("/sub/y.rsl")}) {
    QFile file(point() + name);
    // A failed open or write on either file sets the same reason; the loop still tries the other
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write("alpha\tomega\r\n") < 0) {
      why_not_ = QStringLiteral("the place cannot be written");
    }
  }
  // The end-and-remount comes after the files are written through the first daemon.
  if (kind == PlaceKind::kFuseEndedAndBack && !fuse_->EndAndMountAgain()) why_not_ = fuse_->why_not();
}

MountedPlace::~MountedPlace() {
  // Resumed first, so a stopped daemon can answer while its mount is taken down; the FUSE mount
  // goes before the disk.
  Resume();
  fuse_.reset();
  disk_.reset();
}

// Example: with dir "/t/f", "<mnt>/x.rsl" gives "/t/f/mnt/x.rsl".
QString MountedPlace::Placed(QString text) const {
  return text.replace(QStringLiteral("<mnt>"), point()).replace(QStringLiteral("<dir>"), dir());
}

void MountedPlace::Begin(std::chrono::milliseconds at_most) {
  // Only kFuseStopped stops; Begin does nothing for every other kind.
  if (stops()) fuse_->Stop(at_most);
}

void MountedPlace::Resume() {
  // Does nothing where the kind has no FUSE mount.
  if (fuse_) fuse_->Resume();
}

}  // namespace tenvik::testing
