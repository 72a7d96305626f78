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
#include <string_view>

#include "bridge/reporter.h"
#include "files/file_path.h"
#include "files/search_spec.h"

namespace tenvik {

class FoundFileSink {
 public:
  virtual ~FoundFileSink() = default;
  // A file that passed every test; false stops the walk as a failure.
  // `info` is the file's information when the walk was asked to read it
  // and could; `info_failed` says it was asked for and could not be read.
  virtual bool Found(std::string_view folder, std::string_view name, const FileInfo* info,
                     bool info_failed) = 0;
};

// False when the walk was interrupted (through `reporter`'s polls) or the
// sink failed. `with_info`: each file's information is read on the way.
bool WalkSearchEntry(const SearchSpecEntry& entry, Reporter& reporter, FoundFileSink& sink,
                     bool with_info = false);

}  // namespace tenvik
