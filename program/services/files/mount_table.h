#pragma once
// The mount table of this process (/proc/self/mountinfo): where each file
// system is mounted and its type. Reading it asks nothing of the file
// systems themselves, so it answers at once even while one of them does
// not (a FUSE daemon or a network server that hangs).
#include <QByteArray>
#include <QList>
#include <optional>
#include <vector>

namespace tenvik::program {

struct Mount {
  QByteArray point;   // where it is mounted, as the system spells the path
  QByteArray type;    // "ext4", "tmpfs", "fuse.sshfs", "nfs4", ...
  QByteArray source;  // "/dev/sda1", "srv:/export", "sshfs#host:", ...
  // The system's number of this mount: another one mounted at the same
  // point later has another number.
  int id = -1;
  // An overlay's layers (lowerdir, upperdir): the mounts they lie on, an
  // overlay among them taken as its own layers. A layer whose path lies on
  // the overlay itself (a container's root, whose layers lie outside this
  // process's view of the mounts) or on no mount tells nothing, and is left
  // out.
  std::vector<Mount> layers;
};

class MountTable {
 public:
  // The table as it stands now; empty when it cannot be read.
  static MountTable Current();
  // A table in mountinfo's own form.
  static MountTable Parse(const QByteArray& mountinfo);

  // The file system `path` (absolute, clean, links resolved) lies on: the
  // mount whose point is its longest leading part, the latest where one
  // was mounted over another. None when the table is empty.
  std::optional<Mount> MountOf(const QByteArray& path) const;

 private:
  const Mount* Find(const QByteArray& path) const;

  QList<Mount> mounts_;
};

// Tests: the text read in place of /proc/self/mountinfo; none brings the
// system's table back.
void SetMountTableText(std::optional<QByteArray> mountinfo);

}  // namespace tenvik::program
