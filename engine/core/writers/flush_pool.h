#pragma once
// Overlapped flushes. A replace run hands the last steps of each file (the
// flush of its safe copy and undo line, the flush of its new content, the
// rename and the flush of the folder) to a few threads, and prepares the
// next file meanwhile. Each file keeps its own order (copy durable, line
// durable, content durable, then the rename); only different files overlap.
// The tasks never talk to the host and write no record: they answer what
// happened, and the calling thread tells the host, in file order.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tenvik::writers {

class FlushPool {
 public:
  // With 0 threads every task runs at once on the calling thread, in the
  // order given, as a run without overlap did.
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
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool ending_ = false;
};

// Lets one step of several files run in the order of the files: each file
// takes a ticket as it is handed over (in file order), and its step waits
// until every earlier ticket is done. A ticket must be done exactly once,
// whether its step ran or not.
class Turns {
 public:
  uint64_t Take();
  void Wait(uint64_t ticket);
  void Done(uint64_t ticket);

 private:
  std::mutex mutex_;
  std::condition_variable moved_;
  uint64_t next_ticket_ = 0;
  uint64_t first_open_ = 0;  // every ticket below is done
  std::set<uint64_t> done_early_;
};

// A ticket handed to a step: Wait() before the step, done when the guard
// goes, whether the step ran or not. No turns: nothing to wait for.
class TurnGuard {
 public:
  TurnGuard(Turns* turns, uint64_t ticket) : turns_(turns), ticket_(ticket) {}
  ~TurnGuard() { Done(); }
  TurnGuard(const TurnGuard&) = delete;
  TurnGuard& operator=(const TurnGuard&) = delete;
  void Wait() {
    if (turns_) turns_->Wait(ticket_);
  }
  // Ends the turn before the guard goes, letting the next step in.
  void Done() {
    if (turns_) turns_->Done(ticket_);
    turns_ = nullptr;
  }

 private:
  Turns* turns_;
  uint64_t ticket_;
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
