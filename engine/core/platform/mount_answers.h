#pragma once
// What a run or a listing knows of the file systems its paths lie on: the
// mount table, read once as it starts, and the answer of each file system
// that may not answer (platform/silent_mounts.h), asked once, the first
// time a path leads to it. A path that leads past one that did not answer
// is not to be read, listed or written: the caller leaves it out, counts it
// against that file system, and tells each such file system once.
//
// A file system no path leads to is never asked: asking may have effects
// (an automounter's point mounts what it stands for), and a share that
// hangs elsewhere is none of this run's. Until each that may not answer has
// answered, each path is followed part by part as the system follows it,
// links included, each part's status asked only where its file system
// answered: a link on a disk that leads into a share that hangs leads
// there here too. What is found of each folder is kept for the next path
// in it: a run asks the status of each of its folders once, and lists each
// once to tell which of its files are links. Where the table holds no file
// system that may not answer, or each has answered, nothing is asked.
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/mount_table.h"
#include "platform/silent_mounts.h"
#include "tenvik130/answering_file_systems.h"

namespace tenvik::platform {

inline constexpr std::chrono::milliseconds kAnswerDeadline{kAnswerDeadlineMs};

// A file system left alone, and the paths left out for it.
struct LeftOut {
  std::string point;                          // where it is mounted
  MountAnswer why = MountAnswer::kSilent;     // kSilent or kNotAsked
  size_t paths = 0;                           // counted by the caller
  bool met = false;                           // a path of the caller's led there
};

// The context of the record of each file system a run or a listing left
// alone: hosts (the program) tell the user from these records.
inline constexpr const char* kLeftOutContext = "Asking file systems";

// "<point> did not answer within 1 s" (the cause), then ": its 3 files were <done>" ("its 1 file
// was", "its files were" without `counted`), `done` being "not searched",
// "left unchanged", "not listed"; for one that could not be asked,
// "<point> was not asked, as no thread could be started to ask it: ...".
std::string LeftOutCause(const LeftOut& left, std::chrono::milliseconds deadline = kAnswerDeadline);
std::string LeftOutMessage(const LeftOut& left, std::string_view done, bool counted,
                           std::chrono::milliseconds deadline = kAnswerDeadline);

class MountAnswers {
 public:
  explicit MountAnswers(std::chrono::milliseconds deadline = kAnswerDeadline);
  MountAnswers(MountTable table, std::chrono::milliseconds deadline);
  MountAnswers(const MountAnswers&) = delete;
  MountAnswers& operator=(const MountAnswers&) = delete;

  const MountTable& table() const { return table_; }
  // Nothing is left to ask: no file system of the table may keep a query
  // waiting, or each that may has answered.
  bool Settled() const {
    return table_.AllAnswerLikeADisk() || all_answered_.load(std::memory_order_acquire);
  }

  // The file system that keeps `path` (absolute) from being reached: the
  // first on its way, links followed, that did not answer; null when each
  // answered (or a part of the path is missing: nothing past it is asked).
  // Any thread.
  LeftOut* SilenceOf(std::string_view path);
  // The real path of the folder `folder` (absolute), links resolved, once
  // SilenceOf found nothing on its way; empty when a part is missing.
  std::string RealFolder(std::string_view folder);
  // Asks every one of `mounts` not asked yet, all at once, within one
  // deadline; answers for each the file system left alone, or null.
  std::vector<LeftOut*> Ask(const std::vector<const Mount*>& mounts);

  // A path of the caller's was left out for `left` (Count), or led there
  // without a count (Meet: a folder a listing did not enter).
  void Count(LeftOut& left);
  void Meet(LeftOut& left);
  // Those the caller met, in the order they were asked.
  std::vector<LeftOut> Met() const;

 private:
  struct Place {
    LeftOut* silent = nullptr;
    bool missing = false;      // a part is not there: nothing past it is asked
    std::string real;          // the real path, where neither
    const Mount* on = nullptr; // the mount the real path lies on
  };
  // Folder paths hashed and compared as views: a look-up makes no string.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
  };
  // Lock held for all of these.
  std::vector<LeftOut*> AskHeld(const std::vector<const Mount*>& mounts);
  LeftOut* AnswerOf(const Mount* mount);
  const Place& FolderPlace(std::string_view folder);
  Place Root();
  // The part `part` of the real folder `folder`.
  Place Step(const Place& folder, std::string_view part, int& links);
  // The same for a file of the folder: whether it is a link is told by the
  // folder's listing, read once, rather than by a status query per file.
  Place StepToFile(const Place& folder, std::string_view name);
  // The names of the folder's entries that are links, or whose kind its
  // listing does not tell; none where it cannot be listed.
  struct Links {
    bool listed = false;
    std::vector<std::string> names;  // sorted
  };
  const Links& LinksIn(const std::string& real_folder);
  Place Walk(std::string_view path, int& links);

  const MountTable table_;
  const std::chrono::milliseconds deadline_;
  mutable std::mutex mutex_;
  std::unordered_map<const Mount*, LeftOut*> asked_;  // null: answered
  std::deque<LeftOut> left_;                          // stays in place as it grows
  // Each folder's place; a node keeps its place wherever the map grows.
  std::unordered_map<std::string, Place, PathHash, std::equal_to<>> folders_;
  const Place* last_folder_ = nullptr;  // a run takes its files folder by folder
  std::string_view last_folder_path_;
  std::unordered_map<std::string, Links, PathHash, std::equal_to<>> links_;
  const Links* last_links_ = nullptr;
  std::string_view last_links_folder_;
  std::atomic<bool> all_answered_{false};
};

}  // namespace tenvik::platform
