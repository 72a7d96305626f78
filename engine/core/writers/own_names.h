#pragma once
// The names of the writer's own files: a prefix, the id of the process that
// made the file, "_" and a counter. A file whose maker no longer runs was
// left behind by a crash; it is cleaned away where the writer next works.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tenvik::writers {

// A temporary file that becomes a rewritten file's new content by a rename.
inline constexpr std::string_view kTemporaryPrefix = ".tenvik_tmp_";
// The same for an output file (a saved list, a report). Its own prefix: an
// output file stays open for a whole run, during which the sweep of
// temporaries must not take it for one a crash left.
inline constexpr std::string_view kOutputPrefix = ".tenvik_out_";
// The private copies of a file rewritten in place (writers/in_place/private_copy.h).
inline constexpr std::string_view kPrivateCopyPrefix = ".tenvik_copy_";
// What a file held when another program changed it while it was replaced,
// kept beside it where it could not be put back. A record names it; no
// sweep removes it.
inline constexpr std::string_view kKeptPrefix = ".tenvik_kept_";

// prefix + this process's id + "_" + a counter of this process.
std::string UniqueName(std::string_view prefix);

// Makes a new file under a fresh such name in `folder` (O_EXCL, never
// following a link) with the permission bits `mode`; the descriptor, with
// the path in `path`, or -1 with errno set.
int OpenTemporary(const std::string& folder, std::string_view prefix, mode_t mode,
                  std::string& path);

struct OwnName {
  pid_t maker = 0;
  std::string_view rest;  // whatever follows the counter
};
// The parts of a name made by UniqueName with `prefix`, or none.
std::optional<OwnName> ParseOwnName(std::string_view name, std::string_view prefix);

// True when the process that made a file no longer runs, or is this one:
// this process never looks while it is writing, so the file is not in use.
bool LeftBehind(pid_t maker);

// Removes from `folder` the temporaries left behind by a crash; each folder
// is looked at once until ForgetSweptFolders (a run calls it as it starts).
void SweepLeftTemporaries(const std::string& folder);
// The same for the output files another process left when it crashed; this
// process's own stay, since one may be open for a run.
void SweepLeftOutputs(const std::string& folder);
void ForgetSweptFolders();

// A temporary of this process whose flush and rename are still under way
// on another thread: the sweep leaves it alone until it is released.
void HoldTemporary(const std::string& path);
void ReleaseTemporary(const std::string& path);

}  // namespace tenvik::writers
