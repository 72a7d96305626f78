/*
 * Mounts a throwaway overlay, ext4 or NTFS file system over a test's folder, recording in why_not_
 * why a mount could not be made. Only root mounts. A MountGuardian is armed for each mount that
 * succeeds. The destructor unmounts the main mount first, then the overlay's tmpfs beneath it, and
 * then detaches any loop device the NTFS mount attached.
 */
#include "support/disk_mounts.h"

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "support/fuse_type.h"

namespace tenvik::testing {

namespace {

// 16 × 1024 × 1024 = 16777216 bytes per image.
constexpr qint64 kImageBytes = 16 * 1024 * 1024;

// False when the file cannot be opened or grown to that size.
bool MakeImage(const QString& path) {
  QFile image(path);
  return image.open(QIODevice::WriteOnly) && image.resize(kImageBytes);
}

}  // namespace

DiskMount::DiskMount(DiskKind kind, const QString& work, const QString& mount_point)
    : mount_point_(QFile::encodeName(mount_point)) {
  QDir().mkpath(work);
  QDir().mkpath(mount_point);
  if (::geteuid() != 0) {
    why_not_ = QStringLiteral("mounting needs root");
    return;
  }
  switch (kind) {
    case DiskKind::kOverlay: mounted_ = MountOverlay(work); break;
    case DiskKind::kLoopExt4: mounted_ = MountExt4(work); break;
    case DiskKind::kNtfs: mounted_ = MountNtfs(work); break;
  }
  // The guardian is armed only once the mount exists.
  if (mounted_) guardian_.emplace(mount_point_, -1);
}

DiskMount::~DiskMount() {
  if (mounted_) {
    // The mount point is released before its tmpfs layers, which the overlay stands on.
    ReleaseMount(mount_point_.constData(), -1);
    guardian_.reset();
  }
  if (!layers_.isEmpty()) {
    ReleaseMount(layers_.constData(), -1);
    layers_guardian_.reset();
  }
  // ntfs-3g lets its device go once it has ended after the unmount.
  for (int tries = 0; !loop_device_.isEmpty() && tries < 50; ++tries) {
    if (Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_device_})) break;
    QThread::msleep(100);
  }
}

// Any failure sets why_not_ and returns false.
bool DiskMount::Run(const QString& program, const QStringList& arguments, QString* output) {
  if (QStandardPaths::findExecutable(program).isEmpty() &&
      QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty()) {
    why_not_ = program + QStringLiteral(" is missing (scripts/setup.sh installs it)");
    return false;
  }
  QProcess process;
  process.start(program, arguments);
  // A timeout after 60 s, a crash or a non-zero exit all fail, and stderr becomes the reason.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    why_not_ = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return false;
  }
  // Trimmed, so a device path printed by losetup comes without its line end.
  if (output != nullptr) *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return true;
}

bool DiskMount::MountOverlay(const QString& work) {
  // The changed files on a memory file system of their own, as a live
  // session keeps them: an overlay cannot take its upper layer from
  // another overlay, which the test's own folder is under an overlay root.
  const QString lower = work + QStringLiteral("/lower");
  const QString layers = work + QStringLiteral("/changes");
  QDir().mkpath(lower);
  QDir().mkpath(layers);
  layers_ = QFile::encodeName(layers);
  // A private 16 MiB tmpfs, readable by root alone.
  if (::mount("tmpfs", layers_.constData(), "tmpfs", 0, "size=16m,mode=0700") != 0) {
    why_not_ = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Cleared so the destructor does not release a tmpfs that was never mounted.
    layers_.clear();
    return false;
  }
  // Guarded at once, so the tmpfs is released even if the overlay mount fails.
  layers_guardian_.emplace(layers_, -1);
  QDir().mkpath(layers + QStringLiteral("/upper"));
  QDir().mkpath(layers + QStringLiteral("/work"));
  // The upper and work folders both lie on the tmpfs, as overlayfs needs its workdir on the same
  // file system as upperdir; the lower folder stays empty.
  const QByteArray options = "lowerdir=" + QFile::encodeName(lower) + ",upperdir=" + layers_ + "/upper,workdir=" +
                             layers_ + "/work";
  if (::mount("overlay", mount_point_.constData(), "overlay", 0, options.constData()) != 0) {
    why_not_ = QStringLiteral("an overlay cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  return true;
}

bool DiskMount::MountExt4(const QString& work) {
  const QString image = work + QStringLiteral("/ext4.img");
  if (!MakeImage(image)) {
    why_not_ = QStringLiteral("no room for an image in ") + work;
    return false;
  }
  // mount -o loop attaches its own loop device, so loop_device_ stays empty and the destructor
  // detaches nothing.
  return Run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) &&
         Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image,
                                       QFile::decodeName(mount_point_)});
}

bool DiskMount::MountNtfs(const QString& work) {
  const QString image = work + QStringLiteral("/ntfs.img");
  if (!MakeImage(image)) {
    why_not_ = QStringLiteral("no room for an image in ") + work;
    return false;
  }
  if (!Run(QStringLiteral("mkntfs"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-f"), image})) {
    return false;
  }
  // --show prints the attached device, which Run stores in loop_device_ for the destructor to
  // free.
  if (!Run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &loop_device_)) {
    return false;
  }
  if (!Run(QStringLiteral("ntfs-3g"), {loop_device_, QFile::decodeName(mount_point_)})) return false;
  // ntfs-3g may return before its FUSE mount shows, so this polls every 50 ms, for up to
  // kMountWaitSteps steps.
  for (int waited = 0; waited < kMountWaitSteps && !IsFuse(mount_point_); ++waited) QThread::msleep(50);
  if (!IsFuse(mount_point_)) {
    why_not_ = QStringLiteral("ntfs-3g started, but no FUSE file system was mounted");
    return false;
  }
  return true;
}

}  // namespace tenvik::testing
