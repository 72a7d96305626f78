/*
 * Decides, for the absolute paths of a walk, whether a mount on their way failed to answer in
 * time, and asks each mount at most once. A path is resolved part by part from the root.
 * FolderPlace caches each folder's Place, and Step carries a part through mount points and
 * symbolic links. Walk starts again from the root for a link's target. Mounts that did not answer
 * become LeftOut records; Count and Meet mark them as met, and Met reports those. One mutex guards
 * the caches and the records.
 */
#include "platform/mount_answers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/paths.h"

namespace tenvik::platform {

namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

// At most 4096 bytes are read. A failed readlink gives an empty string, which Step treats as a
// missing entry.
std::string LinkTarget(const std::string& link) {
  std::string target(4096, '\0');
  const ssize_t got = ::readlink(link.c_str(), target.data(), target.size());
  target.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return target;
}

// Milliseconds as decimal seconds with trailing zeros dropped: 1500 gives "1.5", 2050 gives "2.05"
// (1050 becomes "050", then "05"), and 3000 gives "3".
std::string Seconds(std::chrono::milliseconds span) {
  const auto ms = span.count();
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

}  // namespace

std::string LeftOutCause(const LeftOut& left, std::chrono::milliseconds deadline) {
  return left.point + (left.why == MountAnswer::kNotAsked
                           ? " was not asked, as no thread could be started to ask it"
                           : " did not answer within " + Seconds(deadline) + " s");
}

std::string LeftOutMessage(const LeftOut& left, std::string_view done, bool counted,
                           std::chrono::milliseconds deadline) {
  std::string message = LeftOutCause(left, deadline);
  if (!counted) {
    message += ": its files were ";
  } else if (left.paths == 1) {
    message += ": its 1 file was ";
  } else {
    message += ": its " + std::to_string(left.paths) + " files were ";
  }
  return message.append(done);
}

MountAnswers::MountAnswers(std::chrono::milliseconds deadline)
    : MountAnswers(MountTable::Current(), deadline) {}

MountAnswers::MountAnswers(MountTable table, std::chrono::milliseconds deadline)
    : table_(std::move(table)), deadline_(deadline) {}

LeftOut* MountAnswers::SilenceOf(std::string_view path) {
  // An empty or relative path is never judged silent. A silent or missing folder answers for all
  // its files; otherwise only the final name is still checked.
  if (Settled() || path.empty() || path.front() != '/') return nullptr;
  std::lock_guard lock(mutex_);
  const Place& folder = FolderPlace(FolderOf(path));
  if (folder.silent != nullptr || folder.missing) return folder.silent;
  return StepToFile(folder, NameOf(path)).silent;
}

std::string MountAnswers::RealFolder(std::string_view folder) {
  if (folder.empty() || folder.front() != '/') return std::string(folder);
  std::lock_guard lock(mutex_);
  const Place& place = FolderPlace(folder);
  // Empty when the folder lies behind a silent mount or cannot be reached.
  return place.silent != nullptr || place.missing ? std::string() : place.real;
}

std::vector<LeftOut*> MountAnswers::Ask(const std::vector<const Mount*>& mounts) {
  std::lock_guard lock(mutex_);
  return AskHeld(mounts);
}

// Other threads of a walk wait meanwhile: they would ask the same.
std::vector<LeftOut*> MountAnswers::AskHeld(const std::vector<const Mount*>& mounts) {
  // Only mounts not asked before are asked, and `answers` follows the order of `asking`.
  std::vector<const Mount*> asking;
  for (const Mount* mount : mounts) {
    if (!asked_.contains(mount)) asking.push_back(mount);
  }
  const std::vector<MountAnswer> answers = AskMounts(asking, deadline_);
  for (size_t i = 0; i < asking.size(); ++i) {
    LeftOut* left = nullptr;
    // A mount that answered is recorded with null, so it is never asked again and yields no
    // LeftOut.
    if (answers[i] != MountAnswer::kAnswered) left = &left_.emplace_back(LeftOut{asking[i]->point, answers[i]});
    asked_.emplace(asking[i], left);
  }
  bool all_answered = left_.empty();
  // The flag is set only when no mount has been left out and every mount the table says may not
  // answer has been asked.
  for (const Mount* quiet : table_.MayNotAnswer()) all_answered = all_answered && asked_.contains(quiet);
  if (all_answered) all_answered_.store(true, std::memory_order_release);
  std::vector<LeftOut*> left;
  for (const Mount* mount : mounts) left.push_back(asked_.at(mount));
  return left;
}

LeftOut* MountAnswers::AnswerOf(const Mount* mount) {
  // No mount, or one that answers like a disk, counts as answered without being asked.
  if (mount == nullptr || mount->answers_like_a_disk) return nullptr;
  const auto known = asked_.find(mount);
  if (known != asked_.end()) return known->second;
  return AskHeld({mount}).front();
}

void MountAnswers::Count(LeftOut& left) {
  std::lock_guard lock(mutex_);
  ++left.paths;
  left.met = true;
}

void MountAnswers::Meet(LeftOut& left) {
  std::lock_guard lock(mutex_);
  left.met = true;
}

std::vector<LeftOut> MountAnswers::Met() const {
  std::lock_guard lock(mutex_);
  std::vector<LeftOut> met;
  for (const LeftOut& left : left_) {
    if (left.met) met.push_back(left);
  }
  return met;
}

MountAnswers::Place MountAnswers::Root() {
  const Mount* on = table_.MountOf("/");
  return Place{AnswerOf(on), false, "/", on};
}

const MountAnswers::Place& MountAnswers::FolderPlace(std::string_view folder) {
  // A one-entry cache, because a walk asks about many files of the same folder in a row.
  if (last_folder_ != nullptr && folder == last_folder_path_) return *last_folder_;
  auto known = folders_.find(folder);
  if (known == folders_.end()) {
    Place place;
    if (folder.empty() || folder == "/") {
      place = Root();
    } else {
      // The parent is resolved and cached first, so each folder costs one Step on top of its
      // parent; a silent or missing parent passes on unchanged.
      place = FolderPlace(FolderOf(folder));
      if (place.silent == nullptr && !place.missing) {
        // The count starts fresh for each folder, because the parent's real path already has its
        // own links resolved.
        int links = 0;
        place = Step(place, NameOf(folder), links);
      }
    }
    known = folders_.emplace(std::string(folder), std::move(place)).first;
  }
  last_folder_ = &known->second;
  last_folder_path_ = known->first;
  return known->second;
}

MountAnswers::Place MountAnswers::Step(const Place& folder, std::string_view part, int& links) {
  if (part.empty() || part == ".") return folder;
  if (part == "..") {
    // ".." of the root stays the root. Otherwise the parent is taken from the real path as text,
    // which is valid because that path already has its links resolved.
    if (folder.real == "/") return folder;
    const std::string parent(FolderOf(folder.real));
    return Place{nullptr, false, parent, table_.MountOf(parent)};
  }
  std::string next = JoinPath(folder.real, part);
  // The part is looked up on the file system of its folder, or, where it is
  // a mount point, asked of the one mounted there: that one answers first.
  const Mount* at = table_.MountAt(next);
  const Mount* on = at != nullptr ? at : folder.on;
  // The entry on a mount that did not answer is not examined with lstat; the place carries the
  // mount's LeftOut instead.
  if (LeftOut* silent = AnswerOf(on)) return Place{silent, false, {}, nullptr};
  struct stat status {};
  // An entry that cannot be examined makes the place missing, and the walk stops there.
  if (::lstat(next.c_str(), &status) != 0) return Place{nullptr, true, {}, nullptr};
  if (!S_ISLNK(status.st_mode)) return Place{nullptr, false, std::move(next), on};
  const std::string target = LinkTarget(next);
  // `links` is passed by reference through Walk, so a loop of links turns into a missing place
  // once 40 hops are exceeded.
  if (target.empty() || ++links > kMostLinks) return Place{nullptr, true, {}, nullptr};
  // A relative target is joined to the link's folder: target "../b" in /x/y walks "/x/y/../b" from
  // the root through x, y, .. and b.
  return Walk(target.front() == '/' ? target : JoinPath(folder.real, target), links);
}

// Keeps the names that are, or may be, links (DT_UNKNOWN where the file system does not tell the
// type), sorted for binary_search. A folder that cannot be listed leaves `listed` false, so each
// of its names goes through Step.
const MountAnswers::Links& MountAnswers::LinksIn(const std::string& real_folder) {
  if (last_links_ != nullptr && last_links_folder_ == real_folder) return *last_links_;
  auto known = links_.find(real_folder);
  if (known == links_.end()) {
    Links links;
    // The system's own calls: a test's file operations count a run's.
    if (DIR* dir = ::opendir(real_folder.c_str())) {
      links.listed = true;
      while (const struct dirent* entry = ::readdir(dir)) {
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) links.names.emplace_back(entry->d_name);
      }
      ::closedir(dir);
      std::sort(links.names.begin(), links.names.end());
    }
    known = links_.emplace(real_folder, std::move(links)).first;
  }
  last_links_ = &known->second;
  last_links_folder_ = known->first;
  return known->second;
}

MountAnswers::Place MountAnswers::StepToFile(const Place& folder, std::string_view name) {
  if (name.empty() || name == "." || name == "..") {
    int links = 0;
    return Step(folder, name, links);
  }
  const Links& links = LinksIn(folder.real);
  // A name known not to be a link needs no lstat.
  if (links.listed && !std::binary_search(links.names.begin(), links.names.end(), name)) {
    // No link: only a file system mounted on the file itself is left to ask.
    const Mount* at = table_.MountAt(JoinPath(folder.real, name));
    return Place{at != nullptr ? AnswerOf(at) : nullptr, false, {}, nullptr};
  }
  int hops = 0;
  return Step(folder, name, hops);
}

MountAnswers::Place MountAnswers::Walk(std::string_view path, int& links) {
  Place here = Root();
  // The loop stops at the first silent or missing place, and that place is returned.
  while (!path.empty() && here.silent == nullptr && !here.missing) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    here = Step(here, part, links);
  }
  return here;
}

}  // namespace tenvik::platform
