#pragma once
// A rewrite through a temporary file whose new content is written but not
// yet flushed nor renamed over the original. Whoever commits it, on its own
// or in a batch with other files, runs its steps in order: Flush, then
// StillAsChecked, then (the keeper of its safe copy told) Rename; the
// folder is flushed last. A step that fails removes the temporary and says
// why in the commit; the original stays whole.
#include <string>

#include "platform/file_status.h"
#include "writers/change_note.h"
#include "writers/content_digest.h"

namespace tenvik::writers {

// What the last steps of a rewrite through a temporary found. The records
// are written by RecordCommit, on the thread that talks to the host.
enum class WriteOutcome { Written, Failed, Cancelled, Pending };
struct Commit {
  WriteOutcome outcome = WriteOutcome::Failed;  // Written or Failed
  bool copy_missing = false;  // failed, without a record, for want of its safe copy
  std::string record;         // why it failed
  std::string folder_record;  // written, but its folder could not be flushed
  platform::FileIdentity after;
};

class StagedRewrite {
 public:
  StagedRewrite() = default;
  // Closes what is still open; a temporary never renamed is removed.
  ~StagedRewrite();
  StagedRewrite(const StagedRewrite&) = delete;
  StagedRewrite& operator=(const StagedRewrite&) = delete;

  int fd = -1;        // the temporary's
  int check_fd = -1;  // the original's, opened to check it may be written
  std::string temporary;
  std::string target;  // the file itself, links followed
  std::string named;   // as the records name it
  bool creating = false;         // no file stood at the path
  platform::FileStatus checked;  // the original's, when it was checked
  platform::FileStatus written;  // the temporary's, once its content was written
  ContentDigest digest;          // of the new content, when notes are taken
  ChangeNotes notes;             // the safe copy's keeper, when there is one

  // The new content durable in its temporary.
  bool Flush(Commit& commit);
  // The original still the file that was read: a change another program
  // made while the new content was written is not overwritten.
  bool StillAsChecked(Commit& commit);
  // The temporary renamed over the original. Failing, the note that said
  // the file would change is withdrawn.
  bool Rename(Commit& commit);
  // Gives up the rewrite: the temporary removed, nothing recorded.
  void Abandon();
  // Gives up with a record of the step and the system's reason.
  bool Fail(Commit& commit, int error, const char* step);
  // Written: the commit says so; the folder is flushed by the caller.
  void Written(Commit& commit) const;

 private:
  void CloseAll();
  bool renamed_ = false;
};

// How the file differs from a stamp taken before; null when it does not.
const char* ChangeSince(const platform::FileStamp& read, const platform::FileStamp& now);

}  // namespace tenvik::writers
