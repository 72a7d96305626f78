#include "drivers/rewrite_queue.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

#include "bridge/error_log.h"
#include "drivers/status_texts.h"
#include "platform/file_status.h"
#include "writers/flush_pool.h"

namespace tenvik::drivers {

namespace {

// Files committed together. Enough that a batch's flushes share the file
// system's commits, few enough to bound the open descriptors (three a
// file) and to keep the host hearing of files as the run goes.
constexpr size_t kBatchFiles = 32;
// Rewritten files waiting: a batch committing, the next ones filling.
constexpr size_t kMostWaiting = 4 * kBatchFiles;
// Files told without a rewrite that wait behind them: a few hundred bytes
// each, and many where matches are sparse, so that the run goes on while a
// batch commits rather than wait for it after a handful of files.
constexpr size_t kMostTellings = 4096;
// An open batch that this many tellings have queued behind is committed
// without waiting to be full: by the time the tellings reach their bound
// it is done, and the host hears of its files soon.
constexpr size_t kTellingsBehindOpenBatch = kMostTellings / 4;
// Descriptors a file holds while it waits: its temporary, the original
// checked, its safe copy.
constexpr size_t kDescriptorsPerFile = 3;

// As many files as may wait with a quarter of the process's descriptors,
// at most kMostWaiting: under a low limit the run commits sooner rather
// than fail files for want of a descriptor.
size_t MostWaiting() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kMostWaiting;
  }
  const size_t files = static_cast<size_t>(limit.rlim_cur) / 4 / kDescriptorsPerFile;
  return std::clamp<size_t>(files, 1, kMostWaiting);
}

}  // namespace

RewriteQueue::RewriteQueue(DriverRun& run, RunOutput& output, bool overlap)
    : run_(run),
      direct_(output),
      overlap_(overlap && writers::FlushThreads() > 0),
      most_waiting_(MostWaiting()),
      batches_(run.parts().undo, list_lines_, change_notes_,
               overlap_ ? writers::FlushThreads() : 0) {
  if (overlap_) SetRecordGate(&RewriteQueue::Gate, this);
  run_.BeforeLoadingHere([this](const std::string& path) { BeforeLoad(path); });
}

RewriteQueue::~RewriteQueue() {
  if (overlap_) SetRecordGate(nullptr, nullptr);
  run_.BeforeLoadingHere(nullptr);
  batches_.Submit();
  in_flight_.clear();
}

void RewriteQueue::Gate(void* queue) { static_cast<RewriteQueue*>(queue)->Drain(); }

RewriteFlush RewriteQueue::FlushFor(PendingCopy& copy, bool hand_over) {
  RewriteFlush flush;
  flush.copy_ready = copy.Ready(*this);
  flush.notes = copy.Noter(run_, *this);
  flush.hand_over = hand_over && overlap_;
  return flush;
}

void RewriteQueue::Add(std::shared_ptr<UndoStore::StagedCopy> copy,
                       std::shared_ptr<writers::StagedRewrite> rewrite,
                       std::function<void(const writers::Commit&)> tell,
                       const platform::FileIdentity& before, const platform::FileIdentity& after) {
  std::shared_future<writers::Commit> commit = batches_.Add(std::move(copy), std::move(rewrite));
  in_flight_.push_back(InFlight{[tell = std::move(tell), commit] { tell(commit.get()); }, commit,
                                before, after});
  ++rewrites_waiting_;
  identities_in_flight_.insert(before);
  identities_in_flight_.insert(after);
  if (batches_.open_files() >= std::min(kBatchFiles, most_waiting_)) Submit();
  Bound();
}

void RewriteQueue::CommitCopyNow(std::shared_ptr<UndoStore::StagedCopy> copy) {
  Drain();  // numbered after every copy before it
  const std::shared_future<writers::Commit> done = batches_.Add(std::move(copy), nullptr);
  Submit();
  done.wait();
}

void RewriteQueue::InTurn(std::function<void()> tell) {
  if (in_flight_.empty()) {
    tell();
    return;
  }
  in_flight_.push_back(InFlight{std::move(tell), {}, {}, {}});
  if (batches_.open_files() > 0 && ++tellings_behind_open_ >= kTellingsBehindOpenBatch) Submit();
  Bound();
}

void RewriteQueue::Submit() {
  batches_.Submit();
  tellings_behind_open_ = 0;
}

void RewriteQueue::Bound() {
  // Files whose batch is committed are told now, without waiting.
  while (!in_flight_.empty() && !telling_ &&
         (!in_flight_.front().commit.valid() ||
          in_flight_.front().commit.wait_for(std::chrono::seconds(0)) ==
              std::future_status::ready)) {
    TellOldest();
  }
  while (rewrites_waiting_ > most_waiting_ || in_flight_.size() - rewrites_waiting_ > kMostTellings) {
    TellOldest();
  }
}

void RewriteQueue::BeforeLoad(const std::string& path) {
  if (identities_in_flight_.empty()) return;
  platform::FileStatus status;
  if (!platform::StatPath(path, status)) return;  // the load tells what is wrong
  if (identities_in_flight_.contains(status.id)) Drain();
}

void RewriteQueue::Drain() {
  while (!in_flight_.empty() && !telling_) TellOldest();
}

void RewriteQueue::TellOldest() {
  if (telling_ || in_flight_.empty()) return;
  InFlight file = std::move(in_flight_.front());
  in_flight_.pop_front();
  if (file.commit.valid()) {
    --rewrites_waiting_;
    identities_in_flight_.erase(identities_in_flight_.find(file.before));
    identities_in_flight_.erase(identities_in_flight_.find(file.after));
  }
  // Its batch may still be the open one.
  if (file.commit.valid() &&
      file.commit.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    Submit();
  }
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
  queue_.InTurn([this, path, not_text] { queue_.direct_.NotLoaded(path, not_text); });
}
void RewriteQueue::OrderedOutput::Searched(const std::string& path, int64_t found) {
  queue_.InTurn([this, path, found] { queue_.direct_.Searched(path, found); });
}
void RewriteQueue::OrderedOutput::Replaced(const std::string& path, int64_t found,
                                           int64_t written) {
  queue_.InTurn([this, path, found, written] { queue_.direct_.Replaced(path, found, written); });
}
void RewriteQueue::OrderedOutput::NotWritten(const std::string& path, int64_t found,
                                             int64_t written, NotWrittenAt at) {
  queue_.InTurn(
      [this, path, found, written, at] { queue_.direct_.NotWritten(path, found, written, at); });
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
  state_ = std::make_shared<State>();
  const std::string& original = run.file().path();
  // From the bytes read: the copy holds what the new content is made from,
  // whatever another program writes to the file meanwhile.
  std::string refused;
  if (BeginSafeStore(run.parts(), original, run.routine(), queue.list_lines(), state_->stored,
                     run.content(), queue.overlapped() ? &state_->staged : nullptr, refused) != 1) {
    state_.reset();
    run.Record(SafeStoreFailed(path, refused), kSafeCopyContext);
    return false;
  }
  // Already failed (always so when committed at once): told where it always was.
  if (!state_->staged &&
      state_->stored.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
      Failed(run, path)) {
    return false;
  }
  return true;
}

std::function<bool()> PendingCopy::Ready(RewriteQueue& queue) const {
  if (!state_) return {};
  return [state = state_, &queue] {
    if (state->staged) queue.CommitCopyNow(std::exchange(state->staged, nullptr));
    return state->stored.get().stored;
  };
}

writers::ChangeNotes PendingCopy::Noter(DriverRun& run, RewriteQueue& queue) const {
  if (!state_) return {};
  return NoteChanges(run.parts(), state_->stored, queue.change_notes());
}

std::shared_ptr<UndoStore::StagedCopy> PendingCopy::HandOver() {
  return state_ ? std::exchange(state_->staged, nullptr) : nullptr;
}

void PendingCopy::Unused(DriverRun& run, RewriteQueue& queue) {
  if (!state_) return;
  if (state_->staged) {
    // Never listed: it simply goes.
    DiscardCopy(run.parts(), *std::exchange(state_->staged, nullptr));
  }
  VoidCopy(run.parts(), state_->stored.get(), queue.change_notes(), run.routine());
  state_.reset();
}

bool PendingCopy::Failed(DriverRun& run, std::string_view path) {
  if (!state_ || state_->staged) return false;  // a copy still staged has not failed
  const CopyOutcome& outcome = state_->stored.get();
  if (outcome.stored || outcome.discarded) return false;
  if (!state_->told) {
    state_->told = true;
    ForgetFailedCopy(run.parts(), outcome);
    run.Record(SafeStoreFailed(path, outcome.reason), kSafeCopyContext);
  }
  return true;
}

}  // namespace tenvik::drivers
