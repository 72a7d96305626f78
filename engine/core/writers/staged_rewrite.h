#pragma once
// A rewrite through a temporary file whose new content is written but not
// yet flushed nor renamed over the original. Whoever commits it, on its own
// or in a batch with other files, runs its steps in order: Flush, then
// StillAsChecked, then (the keeper of its safe copy told) Rename; the
// folder is flushed last. A step that fails removes the temporary and says
// why in the commit; the original stays whole.
//
// Another program may write the file at any moment, and what it wrote
// before the run tells the file as replaced is never lost. Rename checks
// the file once more right before it, and keeps the original open from
// the first check: it stays at hand under a name of this process (swapped
// with the new content where the file system can, else held by a second
// link) until it is found unchanged since that check. A change found then
// is put back, or, where it cannot be, kept in a file the record names.
#include <cstdint>
#include <optional>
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
  int check_fd = -1;  // the original's, opened to check it may be written, open until renamed
  std::string temporary;
  std::string target;  // the file itself, links followed
  std::string named;   // as the records name it
  bool creating = false;         // no file stood at the path
  platform::FileStatus checked;  // the original's, when it was checked
  platform::FileStatus written;  // the temporary's, once its content was written
  ContentDigest digest;          // of the new content, when notes are taken
  // The digest of the bytes the new content was made from, when the file's
  // times might not show a write made after it was checked (see
  // TimesMayHideAWrite).
  std::optional<ContentDigest> read_digest;
  ChangeNotes notes;             // the safe copy's keeper, when there is one

  // The new content durable in its temporary.
  bool Flush(Commit& commit);
  // The original still the file that was read: a change another program
  // made while the new content was written is not overwritten.
  bool StillAsChecked(Commit& commit);
  // The last check, then the temporary renamed over the original, which is
  // then checked once more. Failing, the note that said the file would
  // change is withdrawn. A change found after the rename is
  // put back (the commit fails as for a change found before), or kept in a
  // file the record names while the new content stays (the commit is
  // written, with its record).
  bool Rename(Commit& commit);
  // Gives up the rewrite: the temporary removed, nothing recorded.
  void Abandon();
  // Gives up with a record of the step and the system's reason.
  bool Fail(Commit& commit, int error, const char* step);
  // Written: the commit says so; the folder is flushed by the caller.
  void Written(Commit& commit) const;
  // Something was renamed in the file's folder (the new content, or the
  // original put back): the folder is to be flushed, whatever the outcome.
  bool renamed() const { return renamed_; }

 private:
  void CloseAll();
  bool RenameFailed(Commit& commit, int error);
  // A second link to the original under a temporary's name, or "" when the
  // file system makes none.
  std::string HoldOriginal();
  // How the displaced original differs from when it was checked, or "".
  std::string DisplacedChange();
  // The displaced original, found changed, back in its place; false when
  // it stays displaced (the commit then says where it is kept).
  bool PutBack(Commit& commit, const std::string& change, const std::string& displaced);
  // The new content, under `path`, still as it was written.
  bool AsWritten(const std::string& path) const;
  // What the new content's temporary holds once swapped back: removed when
  // nothing was written to it meanwhile, else kept; where it is kept, or "".
  std::string DropOrKeepNewContent();
  // `path` moved to a kept name of its own; that name, or "" with errno set.
  std::string KeepUnderOwnName(const std::string& path);
  // The displaced original, which no name holds, copied to a kept file;
  // its name, or "" with errno set.
  std::string CopyDisplaced();
  void Drop(const std::string& path);
  bool renamed_ = false;
};

// True when a write made now could leave the file's modification time as
// `modified`: the file system's clock may not have moved past it yet
// (coarse ticks, file systems that keep whole or even seconds).
bool TimesMayHideAWrite(const platform::FileTime& modified);

// How the file differs from a stamp taken before; null when it does not.
const char* ChangeSince(const platform::FileStamp& read, const platform::FileStamp& now);

}  // namespace tenvik::writers
