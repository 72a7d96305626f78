#include "files/folder_walk.h"

#include <memory>
#include <optional>
#include <string>

#include "files/folder_read_ahead.h"
#include "files/name_pattern.h"
#include "platform/file_ops.h"
#include "platform/worker_threads.h"

namespace tenvik {

namespace {

constexpr uint32_t kPollThreshold = 100;

// Workers pay off only where there are subfolders to read ahead. A test's
// file operations count calls in order, so they see the walk alone unless
// the test asked for workers.
size_t WalkWorkers(const SearchSpecEntry& entry) {
  if (!entry.with_subfolders) return 0;
  if (!platform::SystemOpsInUse() && !platform::WorkerThreadsForced()) return 0;
  return platform::WorkerThreads();
}

class Walker {
 public:
  Walker(const SearchSpecEntry& entry, Reporter& reporter, FoundFileSink& sink,
         const FolderReadOptions& options)
      : entry_(entry),
        reporter_(reporter),
        sink_(sink),
        root_(std::make_unique<FolderReadAhead::Folder>(entry.folder)),
        ahead_(options, WalkWorkers(entry)) {}

  bool Walk() { return Visit(*root_); }

 private:
  bool Visit(FolderReadAhead::Folder& folder) {
    if (reporter_.PollWith(kPollThreshold) != 0) return false;
    reporter_.Pulse();
    ahead_.Take(folder);
    if (!folder.readable) return true;  // unreadable: contributes nothing
    for (const std::string& pattern : entry_.patterns) {
      if (!ScanFiles(folder.path, folder.read, pattern)) return false;
    }
    ahead_.Done(folder);
    bool first = true;
    for (std::unique_ptr<FolderReadAhead::Folder>& sub : folder.subfolders) {
      if (!first && reporter_.PollWith(kPollThreshold) != 0) return false;
      first = false;
      reporter_.Pulse();
      if (!Visit(*sub)) return false;
      sub.reset();  // walked whole: nothing of it is needed again
    }
    return true;
  }

  bool ScanFiles(const std::string& folder, FolderRead& found, const std::string& pattern) {
    const std::string_view pattern_extension = PatternExtension(pattern);
    bool first = true;
    for (const FolderEntry& e : found.entries()) {
      const std::string_view name = found.Name(e);
      if (!MatchesNamePattern(pattern, name)) continue;
      if (!first) {
        if (reporter_.PollWith(kPollThreshold) != 0) return false;
        reporter_.Pulse();
      }
      first = false;
      if (e.kind != WalkKind::kFile) continue;
      if (!PassesExtensionCheck(pattern_extension, FileExtension(folder, name))) continue;
      FoundFile file{folder, name, found.Info(e), e.info_failed, found.TakeItem(e)};
      if (!sink_.Found(file)) return false;
    }
    return true;
  }

  // The extension of the whole path: a dot in a folder counts when the name
  // has none. Such an extension holds a "/", so it never equals a pattern's;
  // "/" stands for it.
  static std::string_view FileExtension(std::string_view folder, std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) return name.substr(dot + 1);
    return folder.rfind('.') == std::string_view::npos ? std::string_view{} : "/";
  }

  const SearchSpecEntry& entry_;
  Reporter& reporter_;
  FoundFileSink& sink_;
  // Declared before the workers, so that they have stopped before the
  // folders they may still be reading go.
  std::unique_ptr<FolderReadAhead::Folder> root_;
  FolderReadAhead ahead_;
};

}  // namespace

bool WalkSearchEntry(const SearchSpecEntry& entry, Reporter& reporter, FoundFileSink& sink,
                     WalkReads reads, platform::MountAnswers* answers) {
  FolderReadOptions options;
  options.patterns = &entry.patterns;
  options.with_subfolders = entry.with_subfolders;
  options.with_info = reads.info;
  options.makes_items = reads.items;
  std::optional<WalkMounts> mounts;
  if (answers != nullptr && !answers->table().AllAnswerLikeADisk()) {
    mounts.emplace(*answers, entry.folder, entry.with_subfolders);
    if (mounts->folder_silence() != nullptr) return true;  // contributes nothing, told by the caller
    options.mounts = &*mounts;
  }
  Walker walker(entry, reporter, sink, options);
  return walker.Walk();
}

}  // namespace tenvik
