#pragma once
// Loading and searching the next files of a find or replace run on worker
// threads. A window of the files after the one in hand (bounded in count and
// in bytes) is loaded and searched ahead, each file by one worker, with every
// poll and progress step recorded instead of sent. The calling thread takes
// the files in order, replays what each recorded on the host's own hooks and
// counters, and tells the host the rest itself, so the host sees the same
// calls, in the same order and at the same moments, as in a run on one thread.
//
// Memory: where the run takes each file's content (AheadJob::keeps_content),
// the window holds four files per worker and counts 64 MB of content. A file
// counts by its listed size when claimed; one listed without a size counts
// only once loaded, and a worker claims up to four at a time, so such files
// can overrun the 64 MB by up to four per worker (each under 16 MB: a larger
// one waits for room). Otherwise each worker holds one file of its own.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/host_trace.h"
#include "drivers/ahead_feed.h"
#include "drivers/driver_run.h"
#include "files/file_item.h"
#include "files/file_path.h"
#include "patterns/pattern_engine.h"
#include "platform/file_status.h"
#include "platform/thread_start.h"
#include "writers/engine_file_guard.h"

namespace tenvik::drivers {

// One search of a file done ahead.
struct AheadSearch {
  std::string find_text;  // the string pair's find text; empty: the find engine's pattern
  bridge::HostTrace trace;
  int32_t found = -1;
  ItemList* matches = nullptr;  // its matches when they are listed
};

// What loading and searching one file gave on a worker.
struct AheadFile {
  FilePath file;  // the loaded content, when the job keeps it
  int64_t loaded = -1;
  // What the load met, handed over whole so the run's record of a file
  // that failed here reads as one of a file it loaded itself.
  LoadOutcome load;
  // The file the content was read from, when it was read.
  std::optional<platform::FileIdentity> read_from;
  // Why it is one of the engine's own files, when the job guards them and it is.
  std::optional<std::string> engine_file;
  bridge::HostTrace load_trace;
  int64_t control_position = -1;  // the plain-text check, when asked for
  uint8_t control_byte = 0;       // the byte found there
  bridge::HostTrace check_trace;
  int32_t exclusion_found = -1;
  bridge::HostTrace exclusion_trace;
  std::vector<AheadSearch> searches;  // one per search pattern, in order
  // The file's entry in a result list, made here so that the run only
  // appends it; null when it could not be made or the run keeps no lists.
  std::unique_ptr<FileItem> entry;
};

// The search engines one file is searched with: copies of the run's.
struct Searchers {
  bool ready = false;
  PatternEngine exclusion;
  std::vector<std::unique_ptr<PatternEngine>> finds;  // one per search, in order
};

// What the workers do with each file.
struct AheadJob {
  const EngineParts* parts = nullptr;
  RunFlags flags;
  bool listed = false;  // matches listed (for a report) instead of counted
  bool makes_entries = true;  // each file's result-list entry is made ahead
  // The run reads each file's content itself: it reports the matches, or
  // may search again where the host stopped an exclusion search. Otherwise
  // each worker loads into one buffer of its own, which stays in its
  // cache, and hands over only what it found.
  bool keeps_content = true;
  // The find texts of the selected string pairs, one search each; none:
  // one search with the find engine's own pattern.
  std::vector<std::string> pair_texts;
  bool expression = false;
  bool caret = false;
  // Files listed smaller than this are left to the calling thread: handing
  // them over costs more than loading them. Files listed without their
  // size go ahead.
  uint64_t smallest = 0;
  // Files larger than this are left to the calling thread too: a run that
  // only counts reads them through its small window instead of whole.
  uint64_t largest = UINT64_MAX;
  // A run that rewrites its files tells the engine's own from the others:
  // each thread with a copy of the run's guard.
  std::optional<writers::EngineFileGuard> engine_files;
  // The run's file systems: a file past one that did not answer is left to
  // the run, which leaves it out (asked on the calling thread, as files are queued).
  platform::MountAnswers* mounts = nullptr;
};

class SearchAhead {
 public:
  // Works ahead over the files `feed` gives with `workers` threads.
  SearchAhead(AheadJob job, std::unique_ptr<AheadFeed> feed, size_t workers);
  // Stops and joins the workers and frees every file.
  ~SearchAhead();
  SearchAhead(const SearchAhead&) = delete;
  SearchAhead& operator=(const SearchAhead&) = delete;

  // The work done on the file at `position`, once it is done; valid until
  // the next Take. Null when that file was not worked on ahead (its list
  // changed under the run, the path differs, or the workers stopped): the
  // caller does the file itself.
  AheadFile* Take(size_t position, const std::string& path);
  // Joins the workers, frees every file and lets go of the feed; Take
  // answers null from then on.
  void Stop();

 private:
  struct Slot;
  // The files of the window are numbered in file order from the first; file
  // n lies in slot n % slots.
  Slot& SlotOf(uint64_t n) { return *slots_[n % slots_.size()]; }
  void Release(Slot& slot);
  void Fill(size_t position);
  void StartThreads();
  // On the first worker: starts the others.
  void StartOtherWorkers();
  // Claims the next files no one has begun, as many as `most` that the
  // window's bytes allow; answers the first and the count. Lock held.
  uint64_t Claim(uint64_t most, uint64_t& first);
  void Work();
  struct Own;
  // Loads and searches claimed file n with what the thread owns, then
  // marks it done.
  void WorkOn(uint64_t n, Own& own);
  void AwaitFile(uint64_t n);
  // Waits, when it `may_wait`, until a file of `size` bytes fits in the
  // window, and counts it there; true when it waited.
  bool WaitForRoom(uint64_t n, Slot& slot, uint64_t size, bool may_wait);
  // Wakes the workers waiting for room, after bytes went or the run moved on.
  void NoteRoom();
  // False when the file is left to the run: larger than it takes ahead.
  bool DoFile(uint64_t n, Slot& slot, Own& own);
  void PrepareEngines(Searchers& searchers);

  AheadJob job_;
  std::unique_ptr<AheadFeed> feed_;
  size_t workers_;
  PatternEngine find_model_;  // copies of the run's patterns, never searched
  PatternEngine exclusion_model_;
  std::vector<std::unique_ptr<Slot>> slots_;

  // The calling thread's own.
  bool stopped_ = false;
  bool in_hand_ = false;  // file taken_ - 1 is in the run's hands
  size_t next_fill_ = 0;  // the position to queue from
  size_t refill_batch_ = 1;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable file_done_;
  std::condition_variable room_;
  std::atomic<int> room_waiters_{0};
  std::atomic<bool> stop_{false};
  std::unique_ptr<Own> own_;  // for files the calling thread works on
  uint64_t queued_ = 0;   // files queued (by the calling thread, lock held)
  std::atomic<uint64_t> queued_seen_{0};  // queued_, for threads watching without the lock
  uint64_t started_ = 0;  // files begun (lock held)
  size_t idle_ = 0;       // workers waiting for work (lock held)
  std::atomic<uint64_t> taken_{0};         // files handed to the run
  std::atomic<int64_t> held_bytes_{0};     // of files begun and not yet released
  std::atomic<const Slot*> awaited_{nullptr};  // the file the run waits for
  platform::Thread first_worker_;
  std::vector<platform::Thread> other_workers_;  // the first worker's own
};

}  // namespace tenvik::drivers
