/*
 * Finds, once per walk, the file systems that may not answer where the walk goes, so that the walk
 * can skip them without touching them. The constructor first checks the walk's folder itself. It
 * then gathers the mount points the walk would enter below the folder's real path and asks about
 * all of them in one Ask call. The silent ones are kept under the path the walk will build.
 * MountedSilent and LinkLeadsToSilence are later lookups that record what they met through
 * `answers_`.
 */
#include "files/walk_mounts.h"

#include <vector>

#include "platform/trash.h"

namespace tenvik {

namespace {

// A mount point below `real` that a walk of it enters: every part after
// `real` a name the walk does not skip (none beginning with "."), and
// (without subfolders) the walked folder's own entry.
bool Entered(std::string_view real, std::string_view point, bool with_subfolders) {
  const bool from_root = real == "/";
  if (point.size() <= real.size() || point.substr(0, real.size()) != real) return false;
  std::string_view rest = point.substr(real.size());
  if (!from_root) {
    // Real "/home/a" and point "/home/ab" share a prefix; the missing "/" rejects it.
    if (rest.front() != '/') return false;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return false;
  size_t parts = 0;
  for (size_t from = 0; from <= rest.size();) {
    const size_t slash = std::min(rest.find('/', from), rest.size());
    if (slash == from || rest[from] == '.') return false;
    ++parts;
    from = slash + 1;
  }
  // Without subfolders only a mount directly inside the folder counts: real "/data", point
  // "/data/net".
  return with_subfolders || parts == 1;
}

}  // namespace

WalkMounts::WalkMounts(platform::MountAnswers& answers, std::string_view folder,
                       bool with_subfolders)
    : answers_(answers) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if ((folder_silence_ = answers_.SilenceOf(folder)) != nullptr) {
    answers_.Meet(*folder_silence_);
    return;
  }
  if (answers_.table().AllAnswerLikeADisk()) return;
  const std::string real = answers_.RealFolder(folder);
  if (real.empty()) return;
  std::vector<const platform::Mount*> below;
  for (const platform::Mount* mount : answers_.table().MayNotAnswer()) {
    if (Entered(real, mount->point, with_subfolders) && !platform::IsInTrash(mount->point)) {
      below.push_back(mount);
    }
  }
  const std::vector<platform::LeftOut*> silent = answers_.Ask(below);
  for (size_t i = 0; i < below.size(); ++i) {
    if (silent[i] == nullptr) continue;
    // The same mount point, spelled from the walk's folder.
    const std::string_view under = std::string_view(below[i]->point).substr(real == "/" ? 0 : real.size());
    silent_points_.emplace((folder == "/" ? std::string() : std::string(folder)) + std::string(under), silent[i]);
  }
}

bool WalkMounts::MountedSilent(const std::string& path) const {
  if (silent_points_.empty()) return false;
  const auto found = silent_points_.find(path);
  if (found == silent_points_.end()) return false;
  answers_.Meet(*found->second);
  return true;
}

bool WalkMounts::LinkLeadsToSilence(const std::string& path) const {
  platform::LeftOut* silent = answers_.SilenceOf(path);
  if (silent == nullptr) return false;
  answers_.Count(*silent);
  return true;
}

}  // namespace tenvik
