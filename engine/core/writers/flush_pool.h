#pragma once
// A few threads for flushes. A replace run commits its files in batches
// (drivers/group_commit): a batch's temporaries and copies are flushed on
// these threads at once, so that the file system joins them into few
// commits of its journal, and the batches themselves are committed on a
// thread of their own while the run prepares the next files. The tasks
// never talk to the host and write no record: they answer what happened,
// and the calling thread tells the host, in file order.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/thread_start.h"

namespace tenvik::writers {

class FlushPool {
 public:
  // With 0 threads every task runs at once on the calling thread, in the
  // order given, as a run without overlap did; so does every task while
  // the system refuses the pool its first thread.
  explicit FlushPool(int threads);
  // Waits for every task handed over.
  ~FlushPool();
  FlushPool(const FlushPool&) = delete;
  FlushPool& operator=(const FlushPool&) = delete;

  bool overlapped() const { return threads_ > 0; }

  // Runs `task` on a thread of the pool (tasks start in the order given);
  // its answer, once there.
  template <class Answer>
  std::shared_future<Answer> Submit(std::function<Answer()> task) {
    auto packaged = std::make_shared<std::packaged_task<Answer()>>(std::move(task));
    std::shared_future<Answer> answer = packaged->get_future().share();
    Run([packaged] { (*packaged)(); });
    return answer;
  }

 private:
  void Run(std::function<void()> task);
  void Work();

  const int threads_;
  std::vector<platform::Thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool ending_ = false;
};

// How many threads a replace run flushes with: 0 runs the flushes in line.
int FlushThreads();
// Sets that number until the guard is destroyed (tests run their tables
// with and without overlap).
class ScopedFlushThreads {
 public:
  explicit ScopedFlushThreads(int threads);
  ~ScopedFlushThreads();
  ScopedFlushThreads(const ScopedFlushThreads&) = delete;
  ScopedFlushThreads& operator=(const ScopedFlushThreads&) = delete;

 private:
  int previous_;
};

}  // namespace tenvik::writers
