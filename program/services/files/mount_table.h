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
  QByteArray options;  // the file system's own ("lowerdir=...,upperdir=..." of an overlay)
  // Its queries are answered the way a disk answers them: the engine's one
  // rule (tenvik130/answering_file_systems.h), told as the table is read.
  bool answers_like_a_disk = true;
  // An overlay's layers: the mounts its layer folders lie on, an overlay
  // among them taken as its own layers. One that lies on the overlay itself
  // (a container's root, made from outside) or on no mount is left out.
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
  // True when every file system of the table answers like a disk: no path
  // can lead to one that may not.
  bool AllAnswerLikeADisk() const;

 private:
  // Tells each mount whether it answers like a disk, once all are read.
  void JudgeAnswers();

  QList<Mount> mounts_;
};

// Tests: the text read in place of /proc/self/mountinfo; none brings the
// system's table back.
void SetMountTableText(std::optional<QByteArray> mountinfo);

}  // namespace tenvik::program
