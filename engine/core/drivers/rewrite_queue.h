#pragma once
// The files of a replace run whose new content (and safe copy) is written
// into temporaries and waits to be committed with a batch of others
// (drivers/group_commit), and what the run tells of each once committed.
//
// The calling thread goes on with the next files (their loads, searches,
// status texts, polls and rewrites into temporaries) while a batch is
// committed. What the run tells of a file (its entry in the result lists
// or the result file, its records) comes in file order: a file told
// without a rewrite (no match, not loaded) waits behind the files handed
// over before it, and before any record, and before the run answers,
// every earlier file is told (the record gate). A file's failure is thus
// told exactly where a run one file at a time told it; a flush that
// failed is never told as a success. Before a file is loaded that is still
// in flight (a duplicate entry, a link to it), it is committed first, so
// it is read as rewritten.
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "drivers/driver_run.h"
#include "drivers/engine_steps.h"
#include "drivers/group_commit.h"
#include "drivers/run_output.h"
#include "writers/grouped_append.h"

namespace tenvik::drivers {

class PendingCopy;

class RewriteQueue {
 public:
  // Without `overlap` (reviews, counters carried from file to file) every
  // file is committed before the writer answers, as the files come.
  RewriteQueue(DriverRun& run, RunOutput& output, bool overlap);
  // Commits what is handed over; files not yet told are dropped (the run
  // ends by an exception).
  ~RewriteQueue();
  RewriteQueue(const RewriteQueue&) = delete;
  RewriteQueue& operator=(const RewriteQueue&) = delete;

  bool overlapped() const { return overlap_; }
  writers::GroupedAppend& list_lines() { return list_lines_; }
  writers::GroupedAppend& change_notes() { return change_notes_; }

  // The run's output that first tells every earlier file.
  RunOutput& output() { return ordered_; }
  // The run's output itself, for the tellings handed to Add.
  RunOutput& direct() { return direct_; }

  // What a rewrite needs: the file's copy made durable before it changes,
  // the undo store told of the change, and whether it is handed over to be
  // committed with a batch (`hand_over`) or committed at once.
  RewriteFlush FlushFor(PendingCopy& copy, bool hand_over);

  // A file handed over complete in its temporaries: `tell` tells the host
  // of it once its batch is committed; `before` and `after` are the
  // identities it has meanwhile.
  void Add(std::shared_ptr<UndoStore::StagedCopy> copy,
           std::shared_ptr<writers::StagedRewrite> rewrite,
           std::function<void(const writers::Commit&)> tell, const platform::FileIdentity& before,
           const platform::FileIdentity& after);
  // Commits the copy alone now (a file about to be written in place, or
  // one pair of several): every earlier file first.
  void CommitCopyNow(std::shared_ptr<UndoStore::StagedCopy> copy);
  // Tells every file handed over, in order, each once committed.
  void Drain();

 private:
  class OrderedOutput final : public RunOutput {
   public:
    explicit OrderedOutput(RewriteQueue& queue) : queue_(queue) {}
    void NotLoaded(const std::string& path, bool not_text) override;
    void Searched(const std::string& path, int64_t found) override;
    void Replaced(const std::string& path, int64_t found, int64_t written) override;
    void NotWritten(const std::string& path, int64_t found, int64_t written,
                    NotWrittenAt at) override;
    void Stopped(const std::string& path, int64_t found, int64_t written) override;
    void RunEnded(bool failed) override;
    std::string_view InsertingStatus(int32_t block_mode) const override;
    bool RetriesWithNextPair() const override;

   private:
    RewriteQueue& queue_;
  };
  struct InFlight {
    std::function<void()> tell;
    std::shared_future<writers::Commit> commit;  // none: a telling that waits its turn
    platform::FileIdentity before;
    platform::FileIdentity after;
  };
  static void Gate(void* queue);
  // Before the run reads `path` itself: when it is a file in flight, every
  // file is told first. (A file taken from the work done ahead was read by
  // then, and is taken only when read unchanged since the run last read it.)
  void BeforeLoad(const std::string& path);
  // Tells `tell` in its turn: now, or behind the files in flight.
  void InTurn(std::function<void()> tell);
  void TellOldest();
  // Tells the oldest files while too many wait.
  void Bound();
  // The open batch goes to be committed.
  void Submit();

  DriverRun& run_;
  RunOutput& direct_;
  OrderedOutput ordered_{*this};
  const bool overlap_;
  const size_t most_waiting_;  // rewritten files in flight at most
  std::deque<InFlight> in_flight_;
  size_t rewrites_waiting_ = 0;     // of in_flight_, those with a commit
  // Their identities before and after.
  std::unordered_multiset<platform::FileIdentity, platform::FileIdentityHash> identities_in_flight_;
  size_t tellings_behind_open_ = 0;  // queued since the open batch was last submitted
  bool telling_ = false;
  writers::GroupedAppend list_lines_;  // the undo list's
  // What the run left each file as; they name nothing else in the folder.
  writers::GroupedAppend change_notes_{writers::GroupedAppend::FolderFlushes::kOnceMade};
  // Last: its threads end before the appends they use go.
  GroupCommit batches_;
};

// A file's safe copy, taken before its first change. In a run that commits
// in batches it waits, staged, for its file's batch (or for a write in
// place, which commits it alone first).
class PendingCopy {
 public:
  // Takes the copy; false when it was refused or has already failed
  // (recorded, with the run's own record, as a failed safe copy always was).
  bool Take(DriverRun& run, RewriteQueue& queue, std::string_view path);
  bool taken() const { return state_ && state_->stored.valid(); }
  // True once the copy is durable (committed now when still staged); false
  // when it failed (for the writer).
  std::function<bool()> Ready(RewriteQueue& queue) const;
  // What the writer tells the undo store before and after the file changes.
  writers::ChangeNotes Noter(DriverRun& run, RewriteQueue& queue) const;
  // The staged copy, handed to the batch of its file: null when there is
  // none, or it is committed already.
  std::shared_ptr<UndoStore::StagedCopy> HandOver();
  // Waits for the copy; when it failed, records it once and answers true.
  bool Failed(DriverRun& run, std::string_view path);
  // The file was left as it was read: a copy made for it on this visit
  // goes, with its entry, before the run tells of the file.
  void Unused(DriverRun& run, RewriteQueue& queue);

 private:
  struct State {
    std::shared_future<CopyOutcome> stored;
    std::shared_ptr<UndoStore::StagedCopy> staged;  // until handed over or committed
    bool told = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace tenvik::drivers
