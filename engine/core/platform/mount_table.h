#pragma once
// The mount table of this process (/proc/self/mountinfo): where each file
// system is mounted, its type and whether it answers like a disk
// (tenvik130/answering_file_systems.h). Reading it asks nothing of the file
// systems themselves, so it answers at once even while one of them does
// not (a FUSE daemon or a network server that hangs). A run or a listing
// reads it once.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tenvik::platform {

struct Mount {
  int id = -1;  // the system's number of this mount
  std::string point;
  std::string type;
  std::string source;
  std::string options;
  // Its queries are answered by this machine from a disk or local folders.
  bool answers_like_a_disk = true;
};

class MountTable {
 public:
  // The table as it stands now; empty when it cannot be read.
  static MountTable Current();
  // A table in mountinfo's own form.
  static MountTable Parse(std::string_view mountinfo);

  // The mount `path` (absolute, clean) lies on by its name alone, links
  // not followed: the one whose point is its longest leading part, the
  // latest where one was mounted over another. Null when none leads it.
  const Mount* MountOf(std::string_view path) const;
  // The mount whose point is `path` itself (the latest there); null when none is.
  const Mount* MountAt(std::string_view path) const;
  // True when every file system of the table answers like a disk: no
  // path can lead to one that may not.
  bool AllAnswerLikeADisk() const { return quiet_.empty(); }
  // Those that may not answer: the latest at each point.
  const std::vector<const Mount*>& MayNotAnswer() const { return quiet_; }

  MountTable() = default;
  MountTable(MountTable&& other) noexcept { *this = std::move(other); }
  MountTable& operator=(MountTable&& other) noexcept;
  MountTable(const MountTable&) = delete;
  MountTable& operator=(const MountTable&) = delete;

 private:
  void Index();

  std::vector<Mount> mounts_;
  std::unordered_map<std::string_view, const Mount*> at_point_;
  std::vector<const Mount*> quiet_;
};

// Tests: the text read in place of /proc/self/mountinfo; none brings the
// system's table back.
void SetMountTableText(std::optional<std::string> mountinfo);

}  // namespace tenvik::platform
