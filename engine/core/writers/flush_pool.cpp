#include "writers/flush_pool.h"

#include <optional>

#include "platform/thread_start.h"
#include "platform/worker_threads.h"

namespace tenvik::writers {

namespace {

// Flushes wait on the disk, not on a core, and the file system joins
// flushes that wait together into one commit: a few threads keep the disk
// busy (on this machine 4 to 8 did as well as 16 to 64, which only cost
// more system time).
constexpr int kDefaultThreads = 8;
constexpr int kMostThreads = 64;

int InitialThreads() {
  // TENVIK_FLUSH_THREADS: for measuring (0 = no overlap).
  const std::optional<unsigned long> given = platform::CountFromEnvironment("TENVIK_FLUSH_THREADS");
  if (given && *given <= kMostThreads) return static_cast<int>(*given);
  return kDefaultThreads;
}

int g_threads = InitialThreads();

}  // namespace

FlushPool::FlushPool(int threads) : threads_(threads < 0 ? 0 : threads) {
  workers_.reserve(static_cast<size_t>(threads_));
}

FlushPool::~FlushPool() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  for (platform::Thread& worker : workers_) worker.join();
}

void FlushPool::Run(std::function<void()> task) {
  if (threads_ > 0) {
    std::unique_lock lock(mutex_);
    // Threads start as work comes, up to the number asked for. One the
    // system refuses (threads run short) leaves the work to those there are.
    if (workers_.size() < static_cast<size_t>(threads_)) {
      platform::Thread worker;
      if (platform::StartThread(worker, [this] { Work(); })) workers_.push_back(std::move(worker));
    }
    if (!workers_.empty()) {
      queue_.push_back(std::move(task));
      lock.unlock();
      wake_.notify_one();
      return;
    }
  }
  // No thread to run it on: at once, on the calling thread.
  task();
}

void FlushPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
      if (queue_.empty()) return;  // ending, and nothing left to do
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

int FlushThreads() { return g_threads; }

ScopedFlushThreads::ScopedFlushThreads(int threads) : previous_(g_threads) { g_threads = threads; }

ScopedFlushThreads::~ScopedFlushThreads() { g_threads = previous_; }

}  // namespace tenvik::writers
