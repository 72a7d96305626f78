#pragma once
// The machine's drives: its mounted volumes (QStorageInfo), each with a
// short description: "floppy" for a removable disk, the volume label of a
// fixed disk, "CD Rom", "Ram disk" (tmpfs, ramfs), and for a network file
// system (nfs, cifs, sshfs, ...) the source it is mounted from. A drive is
// named by its mount point ("/", "/media/usb"); as a root it ends with "/".
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace tenvik::program {

class ErrorObject;

enum DriveType : int {
  kDriveUnknown = 0,
  kDriveNoRoot = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6,
};

// One mounted volume as the system lists it.
struct Volume {
  QByteArray root;        // the mount point
  QByteArray device;      // what is mounted: a disk, or a network source
  QByteArray fileSystem;  // "ext4", "nfs4", "fuse.sshfs", ...
  QString label;
  bool removable = false;
};

// The mounted volumes, real file systems only.
std::vector<Volume> MountedVolumes();
DriveType DriveTypeOf(const Volume& volume);

// The network file systems mounted here, by mount point.
class MappedDrives {
 public:
  struct Resource {
    QByteArray localName;   // the mount point
    QByteArray remoteName;  // the source ("//srv/share", "srv:/export")
    QByteArray provider;    // the file system
  };

  explicit MappedDrives(const std::vector<Volume>& volumes = MountedVolumes());
  bool GetDrives(const std::vector<Volume>& volumes);
  // The source mounted at `local_name`; empty when none is.
  QByteArray GetDescription(const QByteArray& local_name) const;
  const std::vector<Resource>& resources() const { return resources_; }

 private:
  std::vector<Resource> resources_;
};

class Drives {
 public:
  explicit Drives(const std::vector<Volume>& volumes = MountedVolumes());

  ErrorObject* MyError = nullptr;

  // Fills the lists again; `collection` receives the drives in order.
  bool GetLogicalDrives(QList<QByteArray>* collection = nullptr);
  // The type of the root `drive` (ending with "/"); 0 without the "/".
  int GetDriveType(const QByteArray& drive) const;
  QString GetDescription(int index) const;
  int Count() const { return static_cast<int>(drives_.size()); }
  QByteArray Item(int index) const;
  // `drive` ends with "/" and names a listed drive.
  bool IsDrivePresent(const QByteArray& drive) const;

 private:
  std::vector<Volume> volumes_;
  std::vector<QByteArray> drives_;
  std::vector<QString> descriptions_;
};

}  // namespace tenvik::program
