#pragma once
// With undo off, a file rewritten in place is first copied into the undo
// folder. A record beside the copy names the file it holds (its path, device
// and inode), so that when a crash stops the write half-way the next run
// puts the file's earlier content back rather than losing the only copy.
#include <string>
#include <string_view>

#include "platform/file_status.h"

namespace tenvik::writers {

// The record's name is its copy's name followed by this.
inline constexpr std::string_view kRecordSuffix = ".original";

struct PrivateCopy {
  std::string copy;
  std::string record;
};

enum class PrivateCopyMade { kMade, kNotCopied, kNotRecorded };

// Copies `target` (the file `id`) into `folder`, then records it; the copy,
// the record and the folder naming them are flushed before it answers. On
// failure errno is set and nothing is left.
PrivateCopyMade MakePrivateCopy(const std::string& folder, const std::string& target,
                                const platform::FileIdentity& id, PrivateCopy& made);
// The copy first: a record left alone names no copy, and is dropped.
void RemovePrivateCopy(const PrivateCopy& made);

// Puts back, with a record under `routine`, each file whose private copy a
// crash left in `folder`, then removes the copy and its record. A path that
// holds another file now, or none, is left alone and the copy is kept under
// a visible name the record gives; a copy that cannot be put back stays
// for the next run. A copy without a record is removed: its file was not
// yet touched. False, with errno set, when the folder exists and cannot be
// listed.
bool RecoverPrivateCopies(const std::string& folder, const char* routine);

}  // namespace tenvik::writers
