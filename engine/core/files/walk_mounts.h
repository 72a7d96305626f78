#pragma once
// The file systems that may not answer where one walk goes. As the walk
// starts, those on the way to its folder are asked, and (all at once) those
// mounted below it where the walk would enter; the walk then leaves alone
// its folder, a folder where one that did not answer is mounted, and a
// link that leads to one, without asking anything of them. Any thread of
// the walk may ask.
#include <string>
#include <unordered_map>

#include "platform/mount_answers.h"

namespace tenvik {

class WalkMounts {
 public:
  WalkMounts(platform::MountAnswers& answers, std::string_view folder, bool with_subfolders);

  // Where the walk's folder itself cannot be read: it is then not read.
  platform::LeftOut* folder_silence() const { return folder_silence_; }

  // True where `path`, a folder the walk would enter or an entry whose kind
  // only a status query would tell, is where a file system that did not
  // answer is mounted: it is left alone, and the file system met.
  bool MountedSilent(const std::string& path) const;
  // True where the link `path` leads past a file system that did not
  // answer: it is not followed, and counted there.
  bool LinkLeadsToSilence(const std::string& path) const;

 private:
  platform::MountAnswers& answers_;
  platform::LeftOut* folder_silence_ = nullptr;
  // By the path the walk gives them (under its folder as it spells it).
  std::unordered_map<std::string, platform::LeftOut*> silent_points_;
};

}  // namespace tenvik
