#include "drivers/search_ahead.h"

#include <algorithm>
#include <chrono>

#include "bridge/callbacks.h"
#include "files/file_item.h"
#include "patterns/pattern_engine.h"
#include "platform/file_status.h"
#include "platform/thread_start.h"

namespace tenvik::drivers {

namespace {
// Files ahead per worker: enough that no worker waits for the calling
// thread. That thread refills the window only between its own files, and
// one large file it loads itself while waiting can take as long as a
// hundred small ones: with fewer, workers ran dry and slept through a third
// of a run over a tree of mostly small files. Files whose content the run
// keeps hold memory, so fewer.
constexpr size_t kFilesPerWorkerKept = 4;
constexpr size_t kFilesPerWorker = 64;
// Files one worker claims at a time, at most: small files then cost the
// window's lock once for several.
constexpr uint64_t kMostClaimed = 4;
constexpr uint64_t kFilesPerWake = 4;
// Bytes of content ahead; one file larger than this is still taken, alone.
constexpr int64_t kWindowBytes = int64_t{64} << 20;
// A file listed without its size and larger than this waits for room in
// the window before it is loaded.
constexpr uint64_t kLargeFile = uint64_t{16} << 20;
// A released file keeps its buffer for the next file up to this size.
constexpr int64_t kKeptContent = int64_t{2} << 20;
// How long a thread that finds nothing to do watches for work before it
// sleeps: the next files are usually near, and waking a sleeping thread
// costs the waker far more than this on some machines.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(50);

// True as soon as `ready` is; false when it is not within `period`.
template <class Ready>
bool WatchFor(std::chrono::microseconds period, Ready ready) {
  const auto until = std::chrono::steady_clock::now() + period;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}
}  // namespace

struct SearchAhead::Slot {
  size_t position = 0;
  std::string path;
  int64_t bytes = 0;  // counted in the window: the listed size, then the loaded one
  bool sized = false;  // listed with its size
  std::atomic<bool> done{false};
  bool failed = false;  // the work threw: the run does the file itself
  AheadFile result;
  Searchers searchers;  // when the run reads the matches: they stay here
};

// What a thread that works ahead keeps of its own: its recorder, and when
// the job keeps no content, the file it loads into and its searchers.
struct SearchAhead::Own {
  Own(const std::atomic<bool>& stop, const std::optional<writers::EngineFileGuard>& guard)
      : recorder(stop), engine_files(guard) {}
  bridge::TraceRecorder recorder;
  FilePath file;
  Searchers searchers;
  std::optional<writers::EngineFileGuard> engine_files;
};

SearchAhead::SearchAhead(AheadJob job, std::unique_ptr<AheadFeed> feed, size_t workers)
    : job_(std::move(job)), feed_(std::move(feed)), workers_(workers) {
  find_model_.CopyPatternFrom(*job_.parts->find);
  exclusion_model_.CopyPatternFrom(*job_.parts->exclusion);
  const size_t per_worker = job_.keeps_content ? kFilesPerWorkerKept : kFilesPerWorker;
  const size_t count = std::max<size_t>(2, workers_ * per_worker);
  refill_batch_ = std::max<size_t>(1, count / 4);
  for (size_t i = 0; i < count; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    slots_.back()->result.searches.resize(job_.pair_texts.empty() ? 1 : job_.pair_texts.size());
    for (size_t j = 0; j < job_.pair_texts.size(); ++j) {
      slots_.back()->result.searches[j].find_text = job_.pair_texts[j];
    }
  }
  own_ = std::make_unique<Own>(stop_, job_.engine_files);
}

SearchAhead::~SearchAhead() { Stop(); }

void SearchAhead::Stop() {
  if (stopped_) return;
  stopped_ = true;
  {
    std::lock_guard lock(mutex_);
    stop_.store(true);
  }
  work_ready_.notify_all();
  room_.notify_all();
  // The first worker joins the others before it ends.
  if (first_worker_.joinable()) first_worker_.join();
  slots_.clear();
  feed_.reset();  // a list file's second reader closed with it
}

AheadFile* SearchAhead::Take(size_t position, const std::string& path) {
  if (stopped_) return nullptr;
  uint64_t taken = taken_.load(std::memory_order_relaxed);
  if (in_hand_) {
    Release(SlotOf(taken - 1));
    in_hand_ = false;
    NoteRoom();
  }
  // Files passed over since they were queued (no longer selected) go.
  // Only this thread queues files: it reads its own count without the lock.
  uint64_t queued = queued_;
  while (taken < queued && SlotOf(taken).position < position) {
    Slot& passed = SlotOf(taken);
    {
      std::unique_lock lock(mutex_);
      if (started_ == taken) {
        ++started_;  // never begun: nothing to wait for
        held_bytes_ += passed.bytes;
        passed.done.store(true);
      }
    }
    AwaitFile(taken);
    Release(passed);
    taken_.store(++taken);
    NoteRoom();
  }
  next_fill_ = std::max(next_fill_, position);
  // Slots are queued again in batches: each wake-up of a worker then
  // serves several files.
  if (taken == queued || slots_.size() - (queued - taken) >= refill_batch_) {
    Fill(position);
    if (stopped_) return nullptr;
    queued = queued_;
  }
  if (taken == queued) return nullptr;
  Slot& slot = SlotOf(taken);
  if (slot.position != position || slot.path != path) return nullptr;
  AwaitFile(taken);
  taken_.store(taken + 1);
  in_hand_ = true;
  return slot.failed ? nullptr : &slot.result;
}

// Waits until file n, the first of the window, is done; rather than sleep
// while files wait that no worker has begun, this thread works on them.
void SearchAhead::AwaitFile(uint64_t n) {
  Slot& slot = SlotOf(n);
  while (!slot.done.load(std::memory_order_acquire)) {
    std::unique_lock lock(mutex_);
    uint64_t first = 0;
    if (Claim(1, first) == 1) {
      lock.unlock();
      WorkOn(first, *own_);
      continue;
    }
    // Bytes released may let a file waiting for room start.
    if (idle_ > 0 && started_ < queued_) work_ready_.notify_one();
    if (room_waiters_.load() > 0) room_.notify_all();
    lock.unlock();
    if (WatchFor(kWatchBeforeSleep, [&] { return slot.done.load(std::memory_order_acquire); })) {
      break;
    }
    lock.lock();
    awaited_.store(&slot);
    file_done_.wait(lock, [&] { return slot.done.load(); });
    awaited_.store(nullptr);
  }
}

// A large file listed without its size waits for room in the window as
// one listed with it does, so several workers never load several large
// files at once. The calling thread never waits: room comes only as it
// takes files, so it goes on with this one over the window's bytes.
bool SearchAhead::WaitForRoom(uint64_t n, Slot& slot, uint64_t file_size, bool may_wait) {
  const auto size = static_cast<int64_t>(std::min<uint64_t>(file_size, INT64_MAX));
  std::unique_lock lock(mutex_);
  const auto fits = [&] {
    return stop_.load() || n == taken_.load() || held_bytes_.load() + size <= kWindowBytes;
  };
  const bool waited = may_wait && !fits();
  if (waited) {
    ++room_waiters_;
    room_.wait(lock, fits);
    --room_waiters_;
  }
  held_bytes_ += size - slot.bytes;
  slot.bytes = size;
  return waited;
}

void SearchAhead::NoteRoom() {
  if (room_waiters_.load() == 0) return;
  { std::lock_guard lock(mutex_); }
  room_.notify_all();
}

void SearchAhead::Release(Slot& slot) {
  if (slot.bytes != 0) held_bytes_ -= slot.bytes;
  if (slot.result.loaded > kKeptContent) slot.result.file.DropContent();
  for (AheadSearch& search : slot.result.searches) {
    if (search.matches != nullptr) search.matches->Clear();
  }
  slot.searchers.exclusion.match_list().Clear();
  slot.result.entry.reset();
}

// Queues the next files after the window's last, while slots are free.
// The slots after the window are no worker's: they are set before the
// files are counted as queued, under the lock.
void SearchAhead::Fill(size_t position) {
  const uint64_t taken = taken_.load(std::memory_order_relaxed);
  uint64_t queued = queued_;
  AheadEntry entry;
  while (queued - taken < slots_.size() && feed_->Next(next_fill_, entry)) {
    next_fill_ = entry.position + 1;
    // A file listed small is left to the run; an unknown size goes ahead.
    if (entry.sized && entry.size < job_.smallest) continue;
    if (job_.mounts != nullptr && job_.mounts->SilenceOf(entry.path) != nullptr) continue;
    Slot& slot = SlotOf(queued++);
    slot.position = entry.position;
    slot.path = std::move(entry.path);
    slot.sized = entry.sized;
    slot.bytes = static_cast<int64_t>(std::min<uint64_t>(entry.size, INT64_MAX));
    slot.done.store(false, std::memory_order_relaxed);
  }
  feed_->Rest(position);
  const uint64_t added = queued - queued_;
  {
    std::lock_guard lock(mutex_);
    queued_ = queued;
    queued_seen_.store(queued_, std::memory_order_release);
    // A worker woken takes several files and comes back for more before it
    // sleeps: one wake-up per few files is enough.
    const uint64_t wakes = std::min<uint64_t>((added + kFilesPerWake - 1) / kFilesPerWake, idle_);
    for (uint64_t i = 0; i < wakes; ++i) work_ready_.notify_one();
  }
  if (added > 0) StartThreads();
}

// Threads start with the first files: a run of one file starts one. This
// thread starts only the first, which starts the others, since starting a
// thread costs its starter a while on some machines.
void SearchAhead::StartThreads() {
  if (first_worker_.joinable()) return;
  const bool started = platform::StartThread(first_worker_, [this] {
    StartOtherWorkers();
    Work();
    for (platform::Thread& worker : other_workers_) worker.join();
  });
  // No thread to be had: the run goes on alone.
  if (!started) Stop();
}

void SearchAhead::StartOtherWorkers() {
  uint64_t wanted = 0;
  {
    std::lock_guard lock(mutex_);
    wanted = std::min<uint64_t>(workers_, queued_);
  }
  other_workers_.reserve(wanted);
  while (other_workers_.size() + 1 < wanted && !stop_.load()) {
    platform::Thread worker;
    // None more to be had: the run goes on with the workers it has.
    if (!platform::StartThread(worker, [this] { Work(); })) break;
    other_workers_.push_back(std::move(worker));
  }
}

uint64_t SearchAhead::Claim(uint64_t most, uint64_t& first) {
  first = started_;
  const uint64_t front = taken_.load();
  uint64_t claimed = 0;
  while (claimed < most && started_ < queued_) {
    Slot& slot = SlotOf(started_);
    // The file the run waits for always goes; after it, the window's bytes decide.
    if (started_ != front && held_bytes_.load() + slot.bytes > kWindowBytes) break;
    if (slot.bytes != 0) held_bytes_ += slot.bytes;
    ++started_;
    ++claimed;
  }
  return claimed;
}

void SearchAhead::Work() {
  Own own(stop_, job_.engine_files);
  bool watched = false;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_.load()) return;
    // A share of the files waiting, so that every worker gets some.
    const uint64_t waiting = queued_ - started_;
    const uint64_t share = std::clamp<uint64_t>(waiting / std::max<size_t>(workers_, 1), 1,
                                                kMostClaimed);
    uint64_t first = 0;
    const uint64_t claimed = Claim(share, first);
    if (claimed == 0 && !watched) {
      // Watched once, unlocked, for files queued meanwhile; then looked
      // for again under the lock before sleeping, so no notice is missed.
      watched = true;
      const uint64_t seen = queued_;
      lock.unlock();
      WatchFor(kWatchBeforeSleep, [&] {
        return stop_.load(std::memory_order_relaxed) ||
               queued_seen_.load(std::memory_order_acquire) != seen;
      });
      lock.lock();
      continue;
    }
    watched = false;
    if (claimed == 0) {
      ++idle_;
      work_ready_.wait(lock);
      --idle_;
      continue;
    }
    lock.unlock();
    for (uint64_t n = first; n < first + claimed; ++n) WorkOn(n, own);
    lock.lock();
  }
}

void SearchAhead::WorkOn(uint64_t n, Own& own) {
  Slot& slot = SlotOf(n);
  try {
    // A file left to the run counts as failed here: the run reads it itself.
    slot.failed = !DoFile(n, slot, own);
  } catch (...) {
    // Out of memory, say: the run does this file itself, with its own
    // answer to that, instead of the process ending here.
    own.recorder.RecordInto(nullptr);
    slot.failed = true;
  }
  if (slot.failed) slot.result.loaded = -1;
  const int64_t loaded = std::max<int64_t>(slot.result.loaded, 0);
  if (loaded != slot.bytes) held_bytes_ += loaded - slot.bytes;
  slot.bytes = loaded;
  slot.done.store(true);
  if (awaited_.load() == &slot) {
    // Taken and let go so the notice cannot fall between the run's check and its wait.
    { std::lock_guard lock(mutex_); }
    file_done_.notify_one();
  }
}

void SearchAhead::PrepareEngines(Searchers& searchers) {
  if (searchers.ready) return;
  searchers.ready = true;
  searchers.exclusion.CopyPatternFrom(exclusion_model_);
  const size_t searches = job_.pair_texts.empty() ? 1 : job_.pair_texts.size();
  for (size_t j = 0; j < searches; ++j) {
    auto find = std::make_unique<PatternEngine>();
    find->CopyPatternFrom(find_model_);
    if (!job_.pair_texts.empty()) {
      EngineParts parts;
      parts.find = find.get();
      SetFindPatternFromPair(parts, job_.pair_texts[j], job_.expression, job_.caret);
    }
    // The run reports from these matches on its own thread, polling the host.
    find->match_list().SetInterruptHook(&bridge::interr);
    find->match_list().SetProgressHook(&bridge::report);
    searchers.finds.push_back(std::move(find));
  }
}

// What DriverRun::LoadFile and DriverRun::Search do with a file, without
// the host: the same calls, their polls and progress recorded.
bool SearchAhead::DoFile(uint64_t n, Slot& slot, Own& own) {
  bridge::TraceRecorder& recorder = own.recorder;
  Searchers& searchers = job_.keeps_content ? slot.searchers : own.searchers;
  PrepareEngines(searchers);
  AheadFile& result = slot.result;
  FilePath& file = job_.keeps_content ? result.file : own.file;
  result.load_trace.Clear();
  result.check_trace.Clear();
  result.exclusion_trace.Clear();
  result.control_position = -1;
  result.exclusion_found = -1;
  for (AheadSearch& search : result.searches) {
    search.trace.Clear();
    search.found = -1;
    search.matches = nullptr;
  }
  result.entry.reset();
  result.loaded = -1;
  result.load = kNoFileNamed;
  result.read_from.reset();
  result.engine_file.reset();
  if (slot.path.find('\0') == std::string::npos && file.SetPath(slot.path) == 1) {
    // The status read once: for the size this needs, then for the load.
    FilePath::LoadStatus listed = file.StatForLoad();
    if (!slot.sized && listed.found) {
      if (listed.status.size > job_.largest) return false;
      // After a wait the file may have changed: its status is read again.
      const bool may_wait = &own != own_.get();
      if (listed.status.size > kLargeFile && WaitForRoom(n, slot, listed.status.size, may_wait)) {
        listed = file.StatForLoad();
      }
    } else if (slot.sized && static_cast<uint64_t>(slot.bytes) > job_.largest) {
      return false;
    }
    if (own.engine_files) {
      result.engine_file =
          own.engine_files->Refusal(slot.path, listed.found ? &listed.status : nullptr);
    }
    recorder.Attach(file);
    recorder.RecordInto(&result.load_trace);
    result.loaded = file.LoadWith(listed);
    result.load = file.load_outcome();
    if (const std::optional<platform::FileStamp> stamp = file.load_stamp()) {
      result.read_from = stamp->id;
    }
  }
  if (job_.makes_entries) result.entry = std::make_unique<FileItem>(slot.path);
  if (result.loaded < 0) {
    recorder.RecordInto(nullptr);
    return true;
  }
  if (job_.flags.text_check) {
    recorder.RecordInto(&result.check_trace);
    result.control_position = file.ControlCharacterPosition(&result.control_byte);
    if (result.control_position >= 0) {
      recorder.RecordInto(nullptr);
      return true;
    }
  }
  const std::string_view text = file.content();
  EngineParts parts;
  parts.exclusion = &searchers.exclusion;
  recorder.Attach(searchers.exclusion);
  recorder.RecordInto(&result.exclusion_trace);
  result.exclusion_found = SearchExclusion(parts, text, job_.flags.search);
  for (size_t j = 0; j < searchers.finds.size(); ++j) {
    if (stop_.load(std::memory_order_relaxed)) break;
    AheadSearch& search = result.searches[j];
    parts.find = searchers.finds[j].get();
    recorder.Attach(*parts.find);
    recorder.RecordInto(&search.trace);
    search.found = SearchFind(parts, text, job_.flags.search, result.exclusion_found >= 0,
                              job_.flags.inside, job_.listed);
    // Matches the run reads stay with the slot; a thread's own are not read.
    search.matches = job_.keeps_content ? &parts.find->match_list() : nullptr;
  }
  recorder.RecordInto(nullptr);
  return true;
}

}  // namespace tenvik::drivers
