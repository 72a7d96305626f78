#pragma once
// Safe copies of the files a replace run changes, and their restoring.
//
// The undo folder holds the undo list file, its ".error" file of failed
// restores, its ".restored" file of entries an Undo has put back but not
// yet dropped from the list, its ".changes" file of what the run left each
// file as (undo/change_notes.h), its ".running" mark of a replace run under
// way, and one safe copy per file changed by the last run, named after the
// file with "_" and a number. A file reached twice in one run (a duplicate
// entry, a link, a second hard link) keeps its first copy only. Nothing
// else in the folder is the store's to delete: neither a list that was no
// undo list, kept aside as ".damaged-N", nor anything another program put
// there.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lists/item_list.h"
#include "undo/change_notes.h"
#include "undo/undo_entry.h"
#include "platform/file_status.h"
#include "writers/change_note.h"
#include "writers/content_digest.h"
#include "writers/engine_files.h"
#include "writers/grouped_append.h"
#include "writers/match_writers.h"

namespace tenvik {

class UndoStore : public Reporter {
 public:
  UndoStore() : Reporter(throttle_counters()) {}
  ItemList& list() { return list_; }
  static ThrottleCounters& throttle_counters() {
    static ThrottleCounters counters;
    return counters;
  }

  // 1 set; 0 when the path ends in "/", cannot be queried or its folders
  // cannot be made, and (with a record) when it holds a tab or a line
  // break, which would split the lines of the list; -1 for an empty path.
  // Missing folders are made with mode 0700. Whatever already stands at the
  // path and is no undo list (a folder, a link, a pipe) is left to the next
  // run, which keeps it aside (ClearUndoFolder). A file a crash left half
  // rewritten is put back from its private copy.
  int32_t SetUndoFile(const char* path);
  bool has_file() const { return !list_file_.empty(); }
  const std::string& list_file() const { return list_file_; }
  const std::string& folder() const { return folder_; }
  std::string failure_file() const { return list_file_ + ".error"; }
  std::string restored_file() const { return list_file_ + ".restored"; }
  std::string notes_file() const { return list_file_ + ".changes"; }
  // There from the emptying of the folder at a replace run's start until
  // its export returns (RunningMark): a crash leaves it.
  std::string running_file() const { return list_file_ + ".running"; }
  // Where the `number`th thing found at the list's path that was no undo
  // list is kept: "<list>.damaged-<number>", from 1, never reused.
  std::string damaged_file(uint32_t number) const {
    return list_file_ + ".damaged-" + std::to_string(number);
  }
  uint32_t copy_counter() const { return copy_counter_; }
  // The files this store has made in the undo folder since it was emptied,
  // for the guards of the engine's own files: safe to ask from any thread.
  const writers::MadeFiles& made_files() const { return made_; }

  // Stores the file's safe copy and its line, once per file and run.
  // 1 when stored (or stored before in this run); -1 without a path or an
  // undo file, else -1 with a record naming the reason. `routine` names the
  // records.
  int32_t SafeStore(const char* path, const char* routine);

  // What became of a safe copy whose last steps were handed over.
  struct CopyOutcome {
    bool stored = false;
    std::string record;  // why not, as its record says it
    std::string reason;  // why not, the record's words after the file's path
    platform::FileIdentity id;
    std::string copy;  // its path, once stored
    std::string key;   // its entry's (undo_file::EntryKey), once stored
    bool fresh = false;  // made now, not taken earlier in the run
    // Not kept: its file was left unchanged before the copy was listed.
    bool discarded = false;
  };
  // A safe copy whose bytes are written under a temporary name, not yet
  // flushed, named or listed. Whoever commits it (the batch its file
  // joins, or CommitCopy) runs FlushStaged, then, in file order,
  // PlaceStaged, the flush of the undo list, ListedStaged, and always
  // SettleStaged (or DiscardStaged), which tells `outcome`.
  struct StagedCopy {
    StagedCopy() = default;
    ~StagedCopy();
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;
    int fd = -1;
    std::string temporary;  // until renamed into place
    UndoEntry entry;        // its safe copy's name once placed
    platform::FileIdentity id;
    std::promise<CopyOutcome> outcome;
    bool settled = false;
    // Its temporary, when never renamed into place, goes; `told` is its
    // outcome, once.
    void Settle(CopyOutcome told);
    // The outcome of a copy that is not kept.
    CopyOutcome Discarded() const;
  };
  // SafeStore in two halves, so that a run prepares its next files while
  // the copies are made durable together. Now: the checks (a refusal is
  // recorded and answers -1, as SafeStore) and the copy's bytes under a
  // temporary name: `content` when given (the bytes the run read and
  // computes the file's new content from), else the file's own. With
  // `staged`, the copy is handed over there to be committed; without, it
  // is committed now, its line appended through `list_lines`. 1 with
  // `stored` to wait on (already there when the file was stored before in
  // this run).
  // With `refused`, a refusal is not recorded: its reason goes there, for
  // the caller's one record of the file.
  int32_t BeginSafeStore(const char* path, const char* routine, writers::GroupedAppend& list_lines,
                         std::shared_future<CopyOutcome>& stored,
                         std::optional<std::string_view> content = std::nullopt,
                         std::shared_ptr<StagedCopy>* staged = nullptr,
                         std::string* refused = nullptr);
  // The steps of a staged copy. FlushStaged may run on any thread, the others
  // on the one committing thread, in file order.
  CopyOutcome FlushStaged(StagedCopy& copy) const;
  bool PlaceStaged(StagedCopy& copy, writers::GroupedAppend& list_lines, uint64_t& line,
                   CopyOutcome& outcome);
  void ListedStaged(const StagedCopy& copy, bool durable, CopyOutcome& outcome) const;
  void SettleStaged(StagedCopy& copy, CopyOutcome outcome);
  void DiscardStaged(StagedCopy& copy);
  // All of them, now.
  void CommitCopy(StagedCopy& copy, writers::GroupedAppend& list_lines);
  // What a rewrite of the file whose copy is `stored` tells the store
  // before (and, should it not happen, after) the file changes: appended
  // through `notes` and flushed. Safe on the committing thread.
  writers::ChangeNotes NoteChanges(std::shared_future<CopyOutcome> stored,
                                   writers::GroupedAppend& notes) const;
  // The run left unchanged the file whose copy `stored` made fresh: its
  // entry is noted void (durably), its copy deleted and forgotten, so a
  // later visit of the file makes a new one. A note that fails is recorded
  // under `routine`; Undo then finds the file as its copy holds it.
  void Void(const CopyOutcome& stored, writers::GroupedAppend& notes, const char* routine);
  // Once the run's appends have ended: the lines of the entries it noted
  // void leave the undo list file too (the notes already leave them out).
  void DropVoidLines(const char* routine);
  // A handed-over copy failed: records why, naming `routine`, and forgets it.
  void CopyFailed(const CopyOutcome& outcome, const char* routine);
  // The same where the caller records it (its `reason`).
  void ForgetFailedCopy(const CopyOutcome& outcome);
  // The safe copy taken of a file in this run, or "".
  std::string SafeCopyOf(const platform::FileIdentity& id) const;
  // A rewrite gave the file a new identity: its copy follows it.
  void FileMoved(const platform::FileIdentity& before, const platform::FileIdentity& after);
  // The three above, as the match writers take them.
  writers::UndoHooks Hooks();

  // Puts back, with a record naming `routine`, each file a crash left half
  // rewritten in place, from the private copy in the undo folder. An entry
  // whose file's only change in the run was that write is noted void
  // (durably, before the private copies go): its file holds what its safe
  // copy holds, followed at most by what another program added, and Undo
  // has nothing to put back. True when a file was put back.
  bool PutBackInterruptedRewrites(const char* routine);

  // Puts back any file a crash left half rewritten, then deletes the store's
  // own files from the undo folder (the undo list, its ".changes", ".error",
  // ".restored" and ".running" files, the safe copies the list names and
  // the temporaries a crash left) and starts a new run. Whatever stands at
  // the undo list's path and is no undo list the store wrote whole (another
  // program's file, a cut or damaged list, a folder, a link, a pipe) is
  // renamed to the first free damaged_file, recorded as "<list> is not an
  // undo list; it was kept as <kept>", and the run goes on with a new list;
  // so is anything but a file at the name of one of the list's side files
  // ("<path> is not a file of the undo store; ..."). 1 done, also
  // when the folder had vanished (it is made again); 0 when interrupted
  // (before further files are touched); -1 when there is no undo folder, or
  // (with a record naming `routine`) it cannot be listed or made again, the
  // undo list cannot be read, kept aside or deleted, or a side file cannot
  // be kept aside.
  int32_t ClearUndoFolder(const char* routine = "ClearUndoFolder");

  // The undo list file into the list: entries read; 0 for a missing or
  // empty file; -1 without a file name, on a malformed line (recorded) or
  // when interrupted. A last line cut while it was appended is recorded and
  // left out: the whole entries before it count, and are answered. The
  // entries an Undo stopped half-way had restored are left out, and its
  // work finished: their copies deleted, the list rewritten; so are the
  // entries of files the run did not change (UndoesNothing), so that the
  // count is that of the files holding the run's content or a write of it
  // a crash stopped. The list takes the entries read in one go, once the
  // host is no longer asked.
  int32_t ReadList();
  // Restores the selected entries: entries left; -1 on failure. Each file
  // is put back, its entry noted as restored (durably), then its copy
  // deleted, so an Undo stopped half-way can be run again. The restored
  // entries leave the list in one go at the end: a host that reads the list
  // while it is asked sees it as it was.
  int32_t Restore();

 private:
  // The file at an entry's path, links followed, as one status query saw
  // it; `error` says why none was seen.
  struct Seen {
    std::optional<platform::FileStatus> status;
    int error = 0;
  };
  // Whether the entry can be restored at all; `original` is what its path
  // named then, for StandingOf.
  bool Restorable(const UndoEntry& entry, Seen& original);
  // The entry's line was appended and the run stopped before its copy was
  // named (the line goes first): its file was never touched.
  bool NeverNamed(const UndoEntry& entry, const undo_file::Notes& notes) const;
  // Whether the entry's file is still what its run left; a record (and a
  // line in the failure file) says why not. `found`: the file's status as
  // it was checked (links followed), none when no file stood there.
  enum class Standing { kAsRunLeftIt, kAsBeforeTheRun, kChangedSince };
  // `found_digest`: the digest of its content that proved it the run's,
  // when one did.
  Standing StandingOf(const UndoEntry& entry, const Seen& original, const undo_file::Notes& notes,
                      std::optional<platform::FileStatus>& found,
                      std::optional<writers::ContentDigest>& found_digest);
  // Puts the copy back over the file as StandingOf `found` it: a file
  // changed since that check, or made where none stood, is left as it is.
  bool RestoreOne(const UndoEntry& entry, const std::optional<platform::FileStatus>& found,
                  const std::optional<writers::ContentDigest>& found_digest);
  void RecordFailure(const UndoEntry& entry);
  bool RewriteListFile(const char* routine);
  bool WriteListFile(const std::string& content, const char* routine);
  // The next free safe copy path for a file of that name; false with errno.
  bool FreeCopyName(std::string_view file_name, std::string& path);
  // The names of the safe copies the undo list names, unless the file at
  // its path cannot be read (`why` says so) or is not an undo list.
  enum class ListRead { kListed, kUnreadable, kNotAnUndoList };
  // The copies kept (the only whole copy of a file whose rewrite in place
  // did not finish) are not among the names: `kept` says which.
  ListRead ListedCopies(std::vector<std::string>& names, std::vector<UndoEntry>& kept,
                        std::string& why) const;
  // The entry's copy is the only whole copy of its file: the run was
  // rewriting the file in place, and the file, still the one noted, holds
  // neither the new content whole nor what its copy holds.
  bool OnlyWholeCopyOfATornWrite(const UndoEntry& entry, const undo_file::Notes& notes) const;
  // Renames what stands at `path` (the list's, or one of its side files')
  // to the first free damaged_file, never over anything; false with errno set.
  bool KeepAside(const std::string& path, std::string& kept) const;
  // Lines of the entries restored by an Undo that did not finish.
  std::unordered_set<std::string> RestoredLines() const;
  // The notes of the last run; none when it made none (or they cannot be read).
  undo_file::Notes ReadNotes() const;
  // With no entry left in the list nor its file, the notes and the mark of
  // an unfinished run speak of nothing.
  void DropNotesOfAnEmptyList();
  // True for a safe copy the store made, in the undo folder; `copy` its status.
  bool IsOwnCopy(const UndoEntry& entry, platform::FileStatus& copy) const;
  // The copies are gone: no later visit of their files in this run takes
  // them. One pass over the store's copies for all of them, however many.
  void ForgetCopies(const std::unordered_set<std::string>& gone);
  // An entry whose file the run did not change: noted void, its line
  // appended but its copy never named, or stopped before its new content
  // took the file's name (the file holds what the copy holds).
  bool UndoesNothing(const UndoEntry& entry, const undo_file::Notes& notes) const;
  // Deletes the copies of those entries and rewrites the list without them.
  void DropEntriesThatUndoNothing(const undo_file::Notes& notes, const char* routine);
  // The file `id`, whose write in place a crash stopped, was put back: the
  // entries whose only note is that write are noted void. A note that
  // fails is recorded under `routine`.
  void VoidPutBack(const platform::FileIdentity& id, const char* routine);
  // Files whose copy is handed over: their outcome, once there.
  const CopyOutcome* PendingCopy(const platform::FileIdentity& id) const;
  // Takes the stored copies handed over into `copies_` (their runs have ended).
  void SettleCopies();
  void Settle(const platform::FileIdentity& id, const CopyOutcome& outcome);
  // The entry key of the safe copy taken of a file in this run, or "".
  std::string KeyOf(const platform::FileIdentity& id) const;
  // Deletes the copies of the entries a stopped Undo restored, then (after
  // the list is rewritten without them, when asked) the note of them.
  void FinishStoppedUndo(const std::unordered_set<std::string>& restored, bool rewrite_list);
  bool NoteRestored(const UndoEntry& entry, bool& noted_before);

  ItemList list_{ItemKind::UndoEntry};
  std::string list_file_;
  std::string folder_;
  uint32_t copy_counter_ = 0;
  std::unordered_map<platform::FileIdentity, std::string, platform::FileIdentityHash> copies_;
  std::unordered_map<std::string, std::string> keys_;  // entry keys by copy path
  std::unordered_set<std::string> voided_;  // keys of the entries noted void in this run
  writers::MadeFiles made_;  // each copy's own identity, as it is made
  // Copies handed over to be committed; stored ones count as in `copies_`.
  std::unordered_map<platform::FileIdentity, std::shared_future<CopyOutcome>,
                     platform::FileIdentityHash>
      pending_;
};

}  // namespace tenvik
