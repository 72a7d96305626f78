#pragma once
// A rewrite through a temporary file whose new content is written but not
// yet flushed nor renamed over the original. Whoever commits it, on its own
// or in a batch with other files, runs its steps in order: Flush, then
// (in a batch, where a file changed meanwhile gets no copy listed)
// StillAsChecked, then (the keeper of its safe copy told) Rename, which
// checks it last; the folder is flushed last. A step that fails removes
// the temporary and says why in the commit; the original stays whole.
//
// Another program may write the file at any moment, and what it wrote
// before the run tells the file as replaced is never lost. Rename holds a
// read lease on the original from its last check to the proof after the
// rename, where the file system grants one: meanwhile another program's
// open for writing waits, and one that holds the file open for writing
// already keeps it from being renamed over (its later writes would go to
// a file no name reaches). The original stays at hand under a name of this
// process (swapped with the new content where the file system can, else
// held by a second link) until it is proved to be the file that was read,
// unchanged since that check, with no other program waiting to write it.
// Anything else is put back, or, where it cannot be, kept in a file the
// record names.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_lease.h"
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

  int fd = -1;  // the temporary's
  // The original's, open until it is renamed over: for reading only where
  // it could be opened so (a read lease needs it), else the descriptor that
  // checked it may be written (`check_fd_writes`), under which no lease is had.
  int check_fd = -1;
  bool check_fd_writes = false;
  std::string temporary;
  std::string target;            // the file itself, links followed
  std::string named;             // as the records name it
  bool creating = false;         // no file stood at the path
  platform::FileStatus checked;  // the original's, when it was checked
  platform::FileStatus written;  // the temporary's, once its content was written
  ContentDigest digest;          // of the new content, when notes are taken
  // The digest of the bytes the new content was made from, where a proof
  // by content may be needed: when the file's times might not show a write
  // made after it was checked (see TimesMayHideAWrite; `times_may_hide`),
  // and where this system does not see every write (FUSE, network), whose
  // file system may count no names.
  std::optional<ContentDigest> read_digest;
  bool times_may_hide = false;
  ChangeNotes notes;  // the safe copy's keeper, when there is one

  // The new content durable in its temporary.
  bool Flush(Commit& commit);
  // The original still the file that was read: a change another program
  // made while the new content was written is not overwritten.
  bool StillAsChecked(Commit& commit);
  // The lease taken and the last check made, then the temporary renamed
  // over the original, which is then proved to be the file that was read,
  // unchanged. Failing before the rename, the note that said the file
  // would change is withdrawn. A change found after the rename is put back
  // (the commit fails as for a change found before), or kept in a file the
  // record names while the new content stays (the commit is written, with
  // its record).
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
  // Gives up the lease, then closes what is still open.
  void CloseAll();
  bool RenameFailed(Commit& commit, int error);
  // Left as it was, before the rename: the note withdrawn, the temporary
  // removed, `record` the commit's.
  bool LeftUnchanged(Commit& commit, const std::string& record);
  // The read lease on the original; false (the commit says why) when
  // another program holds the file open for writing.
  bool LeaseOriginal(Commit& commit);
  // A second link to the original under a temporary's name, or "" when the
  // file system makes none.
  std::string HoldOriginal();
  // Where this system does not see every write to the file (FUSE, network),
  // the original is held, from here on, through a descriptor opened on its
  // second name `hold` (when that is the same file) instead of the one on
  // the name the rename replaces: a FUSE file system keeps a file renamed
  // over while open under a hidden name (platform/file_system_ways.h), one
  // name more than the original should have.
  void HoldByItsSecondName(const std::string& hold);
  // How the file at the path differs from the one checked, which `held`
  // more links now (a second one made by HoldOriginal), or "". Where the
  // link made left the count as it was, the file system counts no names
  // (sshfs: the protocol tells none, every file shows one): from there on
  // names and identities tell nothing, and content proves instead.
  std::string PathChange(uint32_t held);
  // How what the rename displaced differs from the file checked, or "":
  // `displaced` the name that holds it ("" where only the descriptor does).
  std::string DisplacedChange(const std::string& displaced);
  // The original is proved by its content, not by its status alone: where
  // its times could hide a write, its names go uncounted, or no lease
  // holds every writer (FUSE, network), and a digest of what was read is
  // at hand.
  bool ProvedByContent() const;
  // The digest of the original's content now (`displaced` as above), or
  // none where it cannot be read again or there is nothing to compare it with.
  std::optional<ContentDigest> DigestOfOriginal(const std::string& displaced) const;
  // The original holds what was read, or cannot be read to tell.
  bool HoldsWhatWasRead(const std::string& displaced) const;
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
  // The displaced original, which no name but `displaced` holds ("" for
  // none), copied to a kept file; its name, or "" with errno set.
  std::string CopyDisplaced(const std::string& displaced);
  void Drop(const std::string& path);
  bool renamed_ = false;
  bool names_counted_ = true;
  bool local_ = true;  // on a local disk or memory file system, where leases hold every writer
  platform::FileLease lease_;  // taken and given up by Rename, on its thread
};

}  // namespace tenvik::writers
