#pragma once
// The files of a replace run whose last steps (the flush of the safe copy
// and its undo line, the flush of the new content, the rename, the flush
// of the folder) still run on the flush pool, and what the run tells of
// each once they end.
//
// The calling thread goes on with the next file (its load, search, status
// texts, polls and rewrite into a temporary) while earlier files flush.
// What the run tells of a file (its entry in the result lists or the
// result file, its records) waits until that file's steps have ended, and
// the files keep their order: before any record or entry of a later file,
// and before the run answers, every earlier file is told (the record gate
// and the ordered output). A file's failure is thus told exactly where a
// run without overlap told it; a flush that failed is never told as a
// success. Before a file is loaded that is still in flight (a duplicate
// entry, a link to it), its steps end first, so it is read as rewritten.
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <string_view>

#include "drivers/driver_run.h"
#include "drivers/engine_steps.h"
#include "drivers/run_output.h"
#include "writers/flush_pool.h"
#include "writers/grouped_append.h"

namespace tenvik::drivers {

class RewriteQueue {
 public:
  // Without `overlap` (reviews, counters carried from file to file) every
  // step runs before the writer answers, as the files come.
  RewriteQueue(RunOutput& output, bool overlap);
  // Waits for every step handed over; files not yet told are dropped (the
  // run ends by an exception).
  ~RewriteQueue();
  RewriteQueue(const RewriteQueue&) = delete;
  RewriteQueue& operator=(const RewriteQueue&) = delete;

  bool overlapped() const { return pool_.overlapped(); }
  writers::FlushPool& pool() { return pool_; }
  writers::Turns& lines() { return lines_; }
  writers::GroupedAppend& list_lines() { return list_lines_; }
  writers::GroupedAppend& change_notes() { return change_notes_; }

  // The run's output that first tells every earlier file.
  RunOutput& output() { return ordered_; }
  // The run's output itself, for the tellings handed to Add.
  RunOutput& direct() { return direct_; }

  // Where a rewrite's last steps go (the file's copy waited for, the undo
  // store told of the change), and whether they go to the pool
  // (`hand_over`) or run at once.
  RewriteFlush FlushFor(const class PendingCopy& copy, DriverRun& run, bool hand_over);

  // A file handed over: `tell` tells the host of it once its steps have
  // ended; `before` and `after` are the identities it has while in flight.
  void Add(std::function<void()> tell, const platform::FileIdentity& before,
           const platform::FileIdentity& after);
  // Before `path` is loaded: when it is a file in flight, every file is told first.
  void BeforeLoad(const std::string& path);
  // Tells every file handed over, in order, each once its steps have ended.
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
    platform::FileIdentity before;
    platform::FileIdentity after;
  };
  static void Gate(void* queue);
  void TellOldest();

  RunOutput& direct_;
  OrderedOutput ordered_{*this};
  std::deque<InFlight> in_flight_;
  bool telling_ = false;
  size_t depth_;
  writers::Turns renames_;
  writers::Turns lines_;
  writers::GroupedAppend list_lines_;  // the undo list's
  // What the run left each file as; they name nothing else in the folder.
  writers::GroupedAppend change_notes_{writers::GroupedAppend::FolderFlushes::kOnceMade};
  // Last: its threads end before the turns they wait on go.
  writers::FlushPool pool_;
};

// A file's safe copy, taken before its first change; its flush may still
// be under way on the pool.
class PendingCopy {
 public:
  // Takes the copy; false when it was refused or has already failed
  // (recorded, with the run's own record, as a failed safe copy always was).
  bool Take(DriverRun& run, RewriteQueue& queue, std::string_view path);
  bool taken() const { return stored_.valid(); }
  // True once the copy is durable; false when it failed (for the writer).
  std::function<bool()> Ready() const;
  // What the writer tells the undo store before and after the file changes.
  writers::ChangeNoter Noter(DriverRun& run, RewriteQueue& queue) const;
  // Waits for the copy; when it failed, records it once and answers true.
  bool Failed(DriverRun& run, std::string_view path);
  // The file was left as it was read: a copy made for it on this visit goes,
  // with its entry, before the run tells of the file.
  void Unused(DriverRun& run, RewriteQueue& queue);

 private:
  std::shared_future<CopyOutcome> stored_;
  bool told_ = false;
};

}  // namespace tenvik::drivers
