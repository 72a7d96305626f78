#pragma once
// What a caller asks of the safe writer (safe_write.h), and what it answers:
// apart from the writer, so that the ways it writes (a staged rename, a
// rewrite in place) take the request without including each other.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "writers/change_note.h"
#include "writers/output_sink.h"
#include "writers/own_names.h"
#include "writers/staged_rewrite.h"

namespace tenvik::writers {

// Gives the whole new content to the sink; false when it was cancelled.
// It stops early when the sink refuses a stretch.
using ContentProducer = std::function<bool(OutputSink&)>;

struct SafeWriteRequest {
  std::string path;
  const char* routine = "";  // the routine named in the records
  // The size the file had when its content was read; a file that changed
  // since then is refused.
  std::optional<uint64_t> expected_size;
  // Which file was read and when it last changed then; a file replaced or
  // written to since is refused, even when its size is the same.
  std::optional<platform::FileStamp> expected_stamp;
  // The file's present content, put back after a failed in-place write.
  std::optional<std::string_view> current_content;
  // The digest of the file's content as it was read, when the caller holds
  // no content (current_content gives it otherwise): what proves the file
  // unchanged where its times might not show a write.
  std::optional<ContentDigest> expected_digest;
  // The digest of the content as it was read: the one given, else one taken
  // of current_content (a pass over its bytes); none without either.
  std::optional<ContentDigest> DigestAsRead() const;
  // A missing file is made (mode `create_mode`) instead of refused.
  bool create_missing = false;
  // Only a missing file is made, under the path itself: anything that
  // stands there (a file, a link made meanwhile) is neither followed nor
  // replaced, and refuses the write.
  bool only_where_missing = false;
  mode_t create_mode = 0600;
  // The path of a copy of the file that already exists (its safe copy), or
  // "" when there is none.
  std::function<std::string(const platform::FileIdentity&)> existing_copy;
  // Where the private copies are made when the file must be rewritten in
  // place; "" when there is no such folder (a file with a copy is then
  // written in place without them, one without is refused).
  std::string private_copy_folder;
  // True once the file's safe copy is durable, false when it could not be
  // made: the file must then not change (the caller records why). Asked
  // before the rename, or before a write in place; empty: nothing to wait for.
  std::function<bool()> copy_ready;
  // Told, durably, what the file will be before it changes, and what it is
  // again should it not change after all (see ChangeNote); empty: no one
  // keeps a copy of the file that needs to know.
  ChangeNotes notes;
  // Set: a rewrite through a temporary stops once its new content is
  // written, and is handed over here to be committed with other files (its
  // safe copy and the notes then the committer's); the answer is Pending.
  // Null: committed before SafeRewrite answers.
  std::shared_ptr<StagedRewrite>* stage = nullptr;
};

// Pending: the rewrite is complete in its temporary, handed over to `stage`.
struct WriteResult {
  WriteOutcome outcome = WriteOutcome::Failed;
  bool in_place = false;
  bool copy_missing = false;  // failed, without a record, for want of its safe copy
  // Failed in place, and its safe copy and undo entry must stay: the file
  // holds some of the new content (written in part and not put back, or
  // left as another program's change found it), or its earlier content is
  // kept nowhere else. False where it holds its earlier content again, in
  // front of whatever another program added, with that content kept.
  bool copy_stays = false;
  platform::FileIdentity before;  // the file that was rewritten
  platform::FileIdentity after;   // the file that holds the new content
};

}  // namespace tenvik::writers
