#pragma once
// The walk of one search entry: each folder's files for every pattern in
// turn, then (with subfolders) each subfolder the same way, depth first, so
// files come in the pre-order of their folders. Entries of a folder are taken
// in name order without case, ties broken by byte order, the same on every
// file system. Only regular files (and links to them) are listed; names
// beginning with "." are skipped; a link to a folder is never entered, so a
// link loop cannot hang a walk; a folder that cannot be read contributes
// nothing.
//
// With subfolders, worker threads read the folders ahead of the walk; the
// walk, its order and every call to the host stay on the calling thread,
// the same with any number of workers.
#include <cstdint>
#include <memory>
#include <string_view>

#include "bridge/reporter.h"
#include "files/file_item.h"
#include "files/file_path.h"
#include "files/search_spec.h"
#include "platform/mount_answers.h"

namespace tenvik {

// A file that passed every test, with what was read of it ahead of the walk.
struct FoundFile {
  std::string_view folder;
  std::string_view name;
  const FileInfo* info = nullptr;  // when asked for and read
  bool info_failed = false;        // asked for, and the file could not be queried
  // Its item, made ahead with its path and information, when asked for; none
  // for a file a second pattern lists again.
  std::unique_ptr<FileItem> item;
};

class FoundFileSink {
 public:
  virtual ~FoundFileSink() = default;
  // False stops the walk as a failure.
  virtual bool Found(FoundFile& file) = 0;
};

// What the walk reads ahead for each file it lists.
struct WalkReads {
  bool info = false;   // attributes, times and size (what Info reads)
  bool items = false;  // the file's item, for a list that keeps them
};

// False when the walk was interrupted (through `reporter`'s polls) or the
// sink failed. With `answers`, the walk reads, enters and follows nothing
// on a file system that did not answer (files/walk_mounts.h): a folder on
// one contributes nothing, and `answers` names what was met.
bool WalkSearchEntry(const SearchSpecEntry& entry, Reporter& reporter, FoundFileSink& sink,
                     WalkReads reads = {}, platform::MountAnswers* answers = nullptr);

}  // namespace tenvik
