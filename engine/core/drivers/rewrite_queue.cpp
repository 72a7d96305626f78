#include "drivers/rewrite_queue.h"

#include "bridge/error_log.h"
#include "drivers/status_texts.h"
#include "platform/file_status.h"

namespace tenvik::drivers {

namespace {

// Files in flight per flush thread: enough to keep every thread busy while
// the calling thread prepares, few enough to bound the open descriptors.
constexpr size_t kFilesPerThread = 2;

}  // namespace

RewriteQueue::RewriteQueue(RunOutput& output, bool overlap)
    : direct_(output),
      depth_(static_cast<size_t>(overlap ? writers::FlushThreads() : 0) * kFilesPerThread),
      pool_(overlap ? writers::FlushThreads() : 0) {
  if (overlapped()) SetRecordGate(&RewriteQueue::Gate, this);
}

RewriteQueue::~RewriteQueue() {
  if (overlapped()) SetRecordGate(nullptr, nullptr);
  in_flight_.clear();
}

void RewriteQueue::Gate(void* queue) { static_cast<RewriteQueue*>(queue)->Drain(); }

RewriteFlush RewriteQueue::FlushFor(const PendingCopy& copy, DriverRun& run, bool hand_over) {
  RewriteFlush flush;
  flush.copy_ready = copy.Ready();
  flush.note_change = copy.Noter(run, *this);
  if (hand_over && overlapped()) {
    flush.pool = &pool_;
    flush.renames = &renames_;
  }
  return flush;
}

void RewriteQueue::Add(std::function<void()> tell, const platform::FileIdentity& before,
                       const platform::FileIdentity& after) {
  in_flight_.push_back(InFlight{std::move(tell), before, after});
  while (in_flight_.size() > depth_) TellOldest();
}

void RewriteQueue::BeforeLoad(const std::string& path) {
  if (in_flight_.empty()) return;
  platform::FileStatus status;
  if (!platform::StatPath(path, status)) return;  // the load tells what is wrong
  for (const InFlight& file : in_flight_) {
    if (file.before == status.id || file.after == status.id) {
      Drain();
      return;
    }
  }
}

void RewriteQueue::Drain() {
  while (!in_flight_.empty() && !telling_) TellOldest();
}

void RewriteQueue::TellOldest() {
  if (telling_ || in_flight_.empty()) return;
  InFlight file = std::move(in_flight_.front());
  in_flight_.pop_front();
  telling_ = true;
  try {
    file.tell();
  } catch (...) {
    telling_ = false;
    throw;
  }
  telling_ = false;
}

void RewriteQueue::OrderedOutput::NotLoaded(const std::string& path, bool not_text) {
  queue_.Drain();
  queue_.direct_.NotLoaded(path, not_text);
}
void RewriteQueue::OrderedOutput::Searched(const std::string& path, int64_t found) {
  queue_.Drain();
  queue_.direct_.Searched(path, found);
}
void RewriteQueue::OrderedOutput::Replaced(const std::string& path, int64_t found,
                                           int64_t written) {
  queue_.Drain();
  queue_.direct_.Replaced(path, found, written);
}
void RewriteQueue::OrderedOutput::NotWritten(const std::string& path, int64_t found,
                                             int64_t written, NotWrittenAt at) {
  queue_.Drain();
  queue_.direct_.NotWritten(path, found, written, at);
}
void RewriteQueue::OrderedOutput::Stopped(const std::string& path, int64_t found,
                                          int64_t written) {
  queue_.Drain();
  queue_.direct_.Stopped(path, found, written);
}
void RewriteQueue::OrderedOutput::RunEnded(bool failed) {
  queue_.Drain();
  queue_.direct_.RunEnded(failed);
}
std::string_view RewriteQueue::OrderedOutput::InsertingStatus(int32_t block_mode) const {
  return queue_.direct_.InsertingStatus(block_mode);
}
bool RewriteQueue::OrderedOutput::RetriesWithNextPair() const {
  return queue_.direct_.RetriesWithNextPair();
}

bool PendingCopy::Take(DriverRun& run, RewriteQueue& queue, std::string_view path) {
  const std::string& original = run.file().path();
  // From the bytes read: the copy holds what the new content is made from,
  // whatever another program writes to the file meanwhile.
  if (BeginSafeStore(run.parts(), original, run.routine(), queue.pool(), queue.lines(),
                     queue.list_lines(), stored_, run.content()) != 1) {
    stored_ = {};
    run.Record(SafeStoreFailed(path), kSafeCopyContext);
    return false;
  }
  // Already failed (always so without overlap): told where it always was.
  if (stored_.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
      Failed(run, path)) {
    return false;
  }
  return true;
}

std::function<bool()> PendingCopy::Ready() const {
  if (!stored_.valid()) return {};
  return [stored = stored_] { return stored.get().stored; };
}

writers::ChangeNoter PendingCopy::Noter(DriverRun& run, RewriteQueue& queue) const {
  if (!stored_.valid()) return {};
  return NoteChanges(run.parts(), stored_, queue.change_notes());
}

void PendingCopy::Unused(DriverRun& run, RewriteQueue& queue) {
  if (!stored_.valid()) return;
  VoidCopy(run.parts(), stored_.get(), queue.change_notes(), run.routine());
  stored_ = {};
}

bool PendingCopy::Failed(DriverRun& run, std::string_view path) {
  if (!stored_.valid() || stored_.get().stored) return false;
  if (!told_) {
    told_ = true;
    CopyFailed(run.parts(), stored_.get(), run.routine());
    run.Record(SafeStoreFailed(path), kSafeCopyContext);
  }
  return true;
}

}  // namespace tenvik::drivers
