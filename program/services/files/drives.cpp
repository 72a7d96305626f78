/*
 * Lists the mounted volumes through QStorageInfo and sorts each by its file-system type and
 * removable flag. Two classes keep views of that list. MappedDrives holds the network volumes with
 * the device string each is mounted from. Drives holds drive names and their descriptions in two
 * parallel vectors, which GetLogicalDrives fills. Drive names are mount points without their
 * trailing slash. Queries that take a root require the slash and strip it before comparing.
 */
#include "services/files/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <optional>
#include <set>

#include "services/errors/class_trap.h"

namespace tenvik::program {

namespace {

bool IsNetworkFileSystem(const QByteArray& type) {
  // Only exact type strings match: a FUSE type not in this set, such as an unlisted "fuse.*", is
  // not counted as network.
  static const std::set<QByteArray> network{
      "nfs",   "nfs4",  "cifs",      "smb3",          "smbfs",      "fuse.sshfs", "sshfs",
      "9p",    "afs",   "ceph",      "glusterfs",     "fuse.glusterfs", "davfs",   "fuse.davfs2",
      "ncpfs", "coda",  "fuse.rclone", "fuse.s3fs"};
  return network.count(type) > 0;
}

// Whether the block device behind `device` ("/dev/sdb1") is removable.
bool IsRemovableDevice(const QByteArray& device) {
  if (!device.startsWith("/dev/")) return false;
  // canonicalFilePath resolves links such as /dev/disk/by-uuid/... to the real node, for example
  // /dev/sdb1. Its last part, "sdb1", names the entry under /sys/class/block.
  const QString name = QFileInfo(QFile::decodeName(device)).canonicalFilePath().section('/', -1);
  QString block = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
  // At most two folders are tried: the device's own, then its parent. A partition such as
  // .../sdb/sdb1 has no removable file of its own, but its disk .../sdb does.
  for (int level = 0; level < 2 && !block.isEmpty(); ++level) {
    QFile removable(block + QStringLiteral("/removable"));
    // The sysfs file holds "1" or "0" plus a newline, so the text is trimmed before it is
    // compared.
    if (removable.open(QIODevice::ReadOnly)) return removable.readAll().trimmed() == "1";
    block = block.section('/', 0, -2);  // a partition: ask its disk
  }
  return false;
}

// A root as a drive entry: without its trailing "/", except "/" itself.
QByteArray WithoutSeparator(const QByteArray& root) {
  QByteArray drive = root;
  while (drive.size() > 1 && drive.endsWith('/')) drive.chop(1);
  return drive;
}

}  // namespace

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid()) continue;
    Volume volume;
    volume.root = QFile::encodeName(storage.rootPath());
    volume.device = storage.device();
    volume.fileSystem = storage.fileSystemType();
    volume.label = storage.name();
    // A network source such as "srv:/export" fails the /dev/ test inside, so it is never marked
    // removable.
    volume.removable = IsRemovableDevice(volume.device);
    volumes.push_back(volume);
  }
  return volumes;
}

DriveType DriveTypeOf(const Volume& volume) {
  const QByteArray& type = volume.fileSystem;
  // The order of the tests decides overlaps. Network types come first, then optical, then RAM, and
  // only then the removable flag, so a removable stick formatted as iso9660 reports CD Rom.
  if (IsNetworkFileSystem(type)) return kDriveRemote;
  if (type == "iso9660" || type == "udf") return kDriveCdRom;
  if (type == "tmpfs" || type == "ramfs") return kDriveRamDisk;
  if (volume.removable) return kDriveRemovable;
  return kDriveFixed;
}

MappedDrives::MappedDrives(const std::vector<Volume>& volumes) { GetDrives(volumes); }

bool MappedDrives::GetDrives(const std::vector<Volume>& volumes) {
  resources_.clear();
  for (const Volume& volume : volumes) {
    if (DriveTypeOf(volume) != kDriveRemote) continue;
    // The device string becomes the remote name, so a share's description is its source, for
    // example "//srv/share".
    resources_.push_back({WithoutSeparator(volume.root), volume.device, volume.fileSystem});
  }
  // True only when at least one network volume was found; the list is rebuilt from scratch on each
  // call.
  return !resources_.empty();
}

QByteArray MappedDrives::GetDescription(const QByteArray& local_name) const {
  if (local_name.isEmpty()) return {};
  const QByteArray drive = WithoutSeparator(local_name);
  for (const Resource& resource : resources_) {
    if (resource.localName == drive) return resource.remoteName;
  }
  return {};
}

Drives::Drives(const std::vector<Volume>& volumes) : volumes_(volumes) {
  // Fills the drive and description lists as soon as the object is made, from the volumes given or
  // from the current mounts.
  TrappedOn(MyError, {"clsDrive", "Class_Initialize", "clsDrive Object Construction Error"}, false,
            [&] { return GetLogicalDrives(); });
}

bool Drives::GetLogicalDrives(QList<QByteArray>* collection) {
  return TrappedOn(MyError, {"clsDrive", "GetLogicalDrives"}, false, [&] {
    drives_.clear();
    descriptions_.clear();
    if (collection != nullptr) collection->clear();
    std::optional<MappedDrives> mapped;
    for (const Volume& volume : volumes_) {
      const QByteArray drive = WithoutSeparator(volume.root);
      drives_.push_back(drive);
      if (collection != nullptr) collection->append(drive);
      QString description;
      switch (DriveTypeOf(volume)) {
        case kDriveRemovable: description = QStringLiteral("floppy"); break;
        case kDriveFixed: description = volume.label; break;
        case kDriveCdRom: description = QStringLiteral("CD Rom"); break;
        case kDriveRamDisk: description = QStringLiteral("Ram disk"); break;
        default:
          // A MappedDrives is built at most once per call, and only when the first network volume
          // is met. It scans the same volume list this object holds.
          if (!mapped) mapped.emplace(volumes_);
          description = QString::fromUtf8(mapped->GetDescription(drive));
      }
      descriptions_.push_back(description);
    }
    return true;
  });
}

int Drives::GetDriveType(const QByteArray& drive) const {
  // A drive name without the trailing "/" is answered 0 (unknown) without any search.
  if (!drive.endsWith('/')) return kDriveUnknown;
  const QByteArray name = WithoutSeparator(drive);
  for (const Volume& volume : volumes_) {
    if (WithoutSeparator(volume.root) == name) return DriveTypeOf(volume);
  }
  // For a path that is not a mount point, an existing folder gives kDriveUnknown and anything else
  // gives kDriveNoRoot.
  return QFileInfo(QFile::decodeName(drive)).isDir() ? kDriveUnknown : kDriveNoRoot;
}

QString Drives::GetDescription(int index) const {
  // An index out of range yields an empty string rather than failing.
  if (index < 0 || index >= Count()) return {};
  return descriptions_[static_cast<size_t>(index)];
}

QByteArray Drives::Item(int index) const {
  if (index < 0 || index >= Count()) return {};
  return drives_[static_cast<size_t>(index)];
}

bool Drives::IsDrivePresent(const QByteArray& drive) const {
  // Only names listed by the last GetLogicalDrives count, not the live mount table.
  if (!drive.endsWith('/')) return false;
  const QByteArray name = WithoutSeparator(drive);
  for (const QByteArray& listed : drives_) {
    if (listed == name) return true;
  }
  return false;
}

}  // namespace tenvik::program
