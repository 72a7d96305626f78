#pragma once
// The writers that rewrite the searched file with its kept matches changed:
// replaced by a text, a text inserted before or after them, numbered, or
// turned to lower or upper case. Each answers the number of kept matches
// written, 0 when no match is kept (the file is then not touched), or -1
// when the file was left unchanged (an empty one always is; a record then
// says why, except for a missing path and a Cancel). The file is rewritten
// through SafeRewrite.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "patterns/pattern_engine.h"
#include "platform/file_status.h"
#include "writers/safe_write.h"

namespace tenvik::writers {

using LoadStamp = std::optional<platform::FileStamp>;

// What a rewrite needs of the undo store, handed down by the caller: the
// writers stand below the store and never reach up to it. Left empty, a
// file has no safe copy and no private copy can be made.
struct UndoHooks {
  // The safe copy the file already has in this run, or "".
  std::function<std::string(const platform::FileIdentity&)> existing_copy;
  // Where a file rewritten in place without a safe copy is copied first.
  std::string private_copy_folder;
  // The rewrite gave the file a new identity: its safe copy follows it.
  std::function<void(const platform::FileIdentity& before, const platform::FileIdentity& after)>
      file_moved;
};

// The file a writer rewrites, and what the writer must know of it.
struct RewriteTarget {
  const char* path = nullptr;  // missing or empty: nothing is written
  const char* routine = "";    // the routine named in the records
  // The stamp of the load that gave the searched text: a file that changed
  // since is refused. Without it, only a changed size is noticed.
  LoadStamp loaded;
  UndoHooks undo;
  // Set when the host asked to stop during the rewrite, which tells a
  // Cancel from a failure (both answer -1).
  bool* interrupted = nullptr;
  // As in SafeWriteRequest: the file's safe copy to wait for, the notes
  // its keeper takes, and whether the rewrite is handed over to be
  // committed with other files.
  std::function<bool()> copy_ready;
  ChangeNotes notes;
  bool hand_over = false;
  // Filled by the writer when asked for (see RewriteHandOver).
  struct RewriteHandOver* handover = nullptr;
};

// How a rewrite was left. When `staged` is set, the rewrite was handed
// over complete in its temporary, and the writer answered the number of
// matches written once it is committed: the caller commits it, records the
// commit and moves the file's safe copy on to `after`. `copy_missing`: the
// writer answered -1, without a record, for want of the file's safe copy.
// `copy_stays`: it answered -1 with the file not as it was (written in
// part and not put back, or left as another program's change found it),
// or with its earlier content kept nowhere else: its safe copy and entry
// must stay.
struct RewriteHandOver {
  std::shared_ptr<StagedRewrite> staged;
  platform::FileIdentity before;
  platform::FileIdentity after;  // the new content's, known before its commit
  bool copy_missing = false;
  bool copy_stays = false;
};

// Block modes: any other value replaces each kept match.
inline constexpr int32_t kInsertBefore = 1;
inline constexpr int32_t kInsertAfter = 2;

// Case modes: 0 lower case, any other value upper case.
inline constexpr int32_t kLowerCase = 0;

int32_t WriteReplaced(PatternEngine& engine, const RewriteTarget& target, const char* replacement,
                      int32_t block_mode, int32_t caret_flag);

// Each kept match with its own replacement text.
int32_t WriteMatchReplacements(PatternEngine& engine, const RewriteTarget& target,
                               int32_t block_mode);

// The keyword inside the replacement becomes a counter that starts at
// `start` and grows by `increment` for each kept match; a file where a
// written value would leave the signed 32-bit range is refused. An empty
// keyword writes the replacement unchanged.
int32_t WriteNumbered(PatternEngine& engine, const RewriteTarget& target, const char* replacement,
                      const char* keyword, int64_t start, int32_t increment, int32_t block_mode,
                      int32_t caret_flag);

int32_t WriteCaseChanged(PatternEngine& engine, const RewriteTarget& target, int32_t case_mode);

}  // namespace tenvik::writers
