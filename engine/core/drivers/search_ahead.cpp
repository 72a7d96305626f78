#include "drivers/search_ahead.h"

#include <algorithm>
#include <system_error>

#include "bridge/callbacks.h"
#include "files/file_item.h"
#include "patterns/pattern_engine.h"

namespace tenvik::drivers {

namespace {
// Files ahead per worker: enough that no worker waits for the calling thread.
constexpr size_t kFilesPerWorker = 4;
// Bytes of content ahead; one file larger than this is still taken, alone.
constexpr uint64_t kWindowBytes = uint64_t{64} << 20;
// A released file keeps its buffer for the next file up to this size.
constexpr int64_t kKeptContent = int64_t{1} << 20;
}  // namespace

struct SearchAhead::Slot {
  enum class State { kFree, kQueued, kWorking, kDone };
  State state = State::kFree;
  size_t position = 0;
  std::string path;
  uint64_t bytes = 0;  // counted in the window: the listed size, then the loaded one
  AheadFile result;
  bool engines_ready = false;
  PatternEngine exclusion;
  std::vector<std::unique_ptr<PatternEngine>> finds;
};

SearchAhead::SearchAhead(AheadJob job, ItemList& scan_list, size_t workers)
    : job_(std::move(job)), scan_list_(scan_list), workers_(workers) {
  find_model_.CopyPatternFrom(*job_.parts->find);
  exclusion_model_.CopyPatternFrom(*job_.parts->exclusion);
  const size_t count = std::max<size_t>(2, workers_ * kFilesPerWorker);
  refill_batch_ = std::max<size_t>(1, count / 4);
  for (size_t i = 0; i < count; ++i) {
    slots_.push_back(std::make_unique<Slot>());
    free_.push_back(slots_.back().get());
  }
}

SearchAhead::~SearchAhead() { Stop(); }

void SearchAhead::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    stop_.store(true, std::memory_order_relaxed);
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  window_.clear();
  free_.clear();
  taken_ = nullptr;
  slots_.clear();
}

const AheadFile* SearchAhead::Take(size_t position, const std::string& path) {
  std::unique_lock lock(mutex_);
  if (stopped_) return nullptr;
  if (taken_ != nullptr) {
    Release(taken_);
    taken_ = nullptr;
  }
  // Entries passed over since they were queued (no longer selected) go.
  while (!window_.empty() && window_.front()->position < position) {
    Slot* passed = window_.front();
    awaited_ = passed;
    file_done_.wait(lock, [&] { return passed->state != Slot::State::kWorking; });
    awaited_ = nullptr;
    window_.pop_front();
    Release(passed);
  }
  next_fill_ = std::max(next_fill_, position);
  // Slots are queued again in batches: each wake-up of a worker then
  // serves several files.
  if (window_.empty() || free_.size() >= refill_batch_) Fill(position);
  // Bytes released may let a file waiting for room start.
  if (idle_ > 0 && NextToStart() != nullptr) work_ready_.notify_one();
  if (stopped_ || window_.empty() || window_.front()->position != position ||
      window_.front()->path != path) {
    return nullptr;
  }
  Slot* slot = window_.front();
  while (slot->state != Slot::State::kDone) {
    // Rather than sleep, this thread works on a file no worker has begun.
    if (Slot* waiting = NextToStart()) {
      WorkOn(*waiting, own_recorder_, lock);
      continue;
    }
    awaited_ = slot;
    file_done_.wait(lock, [&] { return slot->state == Slot::State::kDone; });
    awaited_ = nullptr;
  }
  window_.pop_front();
  taken_ = slot;
  return &slot->result;
}

// Queues the selected entries after the window's last, while slots are free.
// Reading the scan list moves its cursor: it is put back on `position`,
// where the run's own reading left it.
void SearchAhead::Fill(size_t position) {
  size_t queued = 0;
  const uint32_t count = scan_list_.Count();
  bool moved = false;
  while (!free_.empty() && next_fill_ < count) {
    const Item* item = scan_list_.GetAt(next_fill_);
    moved = true;
    if (item == nullptr) {
      next_fill_ = count;  // the run fails there: nothing after it is needed
      break;
    }
    ++next_fill_;
    if (item->state == 0) continue;
    const auto& entry = static_cast<const FileItem&>(*item);
    Slot* slot = free_.back();
    free_.pop_back();
    slot->state = Slot::State::kQueued;
    slot->position = next_fill_ - 1;
    slot->path = entry.path();
    slot->bytes = entry.size();
    window_.push_back(slot);
    ++queued;
  }
  if (moved) scan_list_.GetAt(position);
  if (queued == 0) return;
  // Threads start with the first files: a run of one file starts one.
  try {
    while (threads_.size() < workers_ && threads_.size() < window_.size()) {
      threads_.emplace_back([this] { Work(); });
    }
  } catch (const std::system_error&) {
    // No thread to be had: the run goes on with those it has, or alone.
    if (threads_.empty()) {
      stopped_ = true;
      return;
    }
  }
  for (size_t i = 0; i < std::min(queued, idle_); ++i) work_ready_.notify_one();
}

void SearchAhead::Release(Slot* slot) {
  if (slot->state != Slot::State::kQueued) held_bytes_ -= slot->bytes;
  if (slot->result.loaded > kKeptContent) slot->result.file.DropContent();
  for (AheadSearch& search : slot->result.searches) {
    if (search.matches != nullptr) search.matches->Clear();
  }
  slot->exclusion.match_list().Clear();
  slot->state = Slot::State::kFree;
  free_.push_back(slot);
}

// The first queued file of the window, when the window's bytes allow it; the
// file the run waits for always goes. Files start in order, so a file that
// must wait holds back those after it.
SearchAhead::Slot* SearchAhead::NextToStart() {
  for (Slot* slot : window_) {
    if (slot->state != Slot::State::kQueued) continue;
    if (slot == window_.front() || held_bytes_ + slot->bytes <= kWindowBytes) return slot;
    return nullptr;
  }
  return nullptr;
}

void SearchAhead::Work() {
  bridge::TraceRecorder recorder(stop_);
  std::unique_lock lock(mutex_);
  for (;;) {
    Slot* slot = nullptr;
    if (!stopped_ && (slot = NextToStart()) == nullptr) {
      ++idle_;
      work_ready_.wait(lock, [&] { return stopped_ || (slot = NextToStart()) != nullptr; });
      --idle_;
    }
    if (stopped_) return;
    WorkOn(*slot, recorder, lock);
  }
}

// Loads and searches the file with the lock released; the window then
// counts the bytes it loaded instead of those listed.
void SearchAhead::WorkOn(Slot& slot, bridge::TraceRecorder& recorder,
                         std::unique_lock<std::mutex>& lock) {
  slot.state = Slot::State::kWorking;
  held_bytes_ += slot.bytes;
  lock.unlock();
  DoFile(slot, recorder);
  lock.lock();
  held_bytes_ -= slot.bytes;
  slot.bytes = static_cast<uint64_t>(std::max<int64_t>(slot.result.loaded, 0));
  held_bytes_ += slot.bytes;
  slot.state = Slot::State::kDone;
  if (awaited_ == &slot) file_done_.notify_one();
}

void SearchAhead::PrepareEngines(Slot& slot) {
  if (slot.engines_ready) return;
  slot.engines_ready = true;
  slot.exclusion.CopyPatternFrom(exclusion_model_);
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
    slot.finds.push_back(std::move(find));
  }
  slot.result.searches.resize(searches);
}

// What DriverRun::LoadFile and DriverRun::Search do with a file, without
// the host: the same calls, their polls and progress recorded.
void SearchAhead::DoFile(Slot& slot, bridge::TraceRecorder& recorder) {
  PrepareEngines(slot);
  AheadFile& result = slot.result;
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
  recorder.Attach(result.file);
  recorder.RecordInto(&result.load_trace);
  result.loaded = -1;
  if (slot.path.find('\0') == std::string::npos && result.file.SetPath(slot.path) == 1) {
    result.loaded = result.file.Load();
  }
  result.out_of_resources = result.loaded < 0 && result.file.LoadRanOutOfResources();
  result.load_error = result.file.load_error();
  if (result.loaded < 0) return recorder.RecordInto(nullptr);
  if (job_.flags.text_check) {
    recorder.RecordInto(&result.check_trace);
    result.control_position = result.file.ControlCharacterPosition();
    if (result.control_position >= 0) return recorder.RecordInto(nullptr);
  }
  const std::string_view text = result.file.content();
  EngineParts parts;
  parts.exclusion = &slot.exclusion;
  recorder.Attach(slot.exclusion);
  recorder.RecordInto(&result.exclusion_trace);
  result.exclusion_found = SearchExclusion(parts, text, job_.flags.search);
  for (size_t j = 0; j < slot.finds.size(); ++j) {
    if (stop_.load(std::memory_order_relaxed)) break;
    AheadSearch& search = result.searches[j];
    parts.find = slot.finds[j].get();
    recorder.Attach(*parts.find);
    recorder.RecordInto(&search.trace);
    search.found = SearchFind(parts, text, job_.flags.search, result.exclusion_found >= 0,
                              job_.flags.inside, job_.listed);
    search.matches = &parts.find->match_list();
  }
  recorder.RecordInto(nullptr);
}

}  // namespace tenvik::drivers
