#include "bridge/export_frame.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/error_log.h"
#include "platform/process.h"

namespace tenvik::bridge {

namespace {

// The outermost export in progress (none: null) and its thread. A second
// thread may call at any time: the name is taken with one exchange, so two
// exports never both count as the outermost.
std::atomic<const char*> g_running{nullptr};
std::atomic<std::thread::id> g_owner{};
// The process the outermost export runs in: a child forked meanwhile finds
// its parent's export running in its memory, and every lock as the fork
// left it, perhaps held by a thread the child does not have.
std::atomic<pid_t> g_running_in{0};
// Open while the running export waits in cbPrompt2 and none of the
// viewer's calls is inside it: only the prompt itself may call in.
std::atomic<bool> g_review_open{false};
// The viewer's call let in, while it runs (none: null).
std::atomic<const char*> g_inside{nullptr};
// Counts the outermost calls, so the names recorded below start afresh
// with each one.
std::atomic<uint64_t> g_outer_calls{0};

// The names refused during one outermost call, each recorded once: a
// viewer that repaints at every poll must not fill the log.
struct RefusedNames {
  std::mutex mutex;
  uint64_t outer_call = 0;
  std::array<const char*, 160> names{};  // more than there are exports
  size_t count = 0;

  // True the first time `routine` is refused during `outer_call`. With
  // `waits` false, also false where another refusal holds the lock.
  bool FirstTime(const char* routine, uint64_t call, bool waits) {
    std::unique_lock lock(mutex, std::defer_lock);
    if (waits) {
      lock.lock();
    } else if (!lock.try_lock()) {
      return false;
    }
    if (outer_call != call) {
      outer_call = call;
      count = 0;
    }
    for (size_t i = 0; i < count; ++i) {
      if (std::strcmp(names[i], routine) == 0) return false;
    }
    if (count < names.size()) names[count++] = routine;
    return true;
  }
};
RefusedNames g_refused;

bool LetInDuringReview() {
  return g_review_open.load() && g_owner.load() == std::this_thread::get_id();
}

// Straight to the error file, past the record gate: the gate may tell the
// host about earlier files, and this record is often written from inside
// one of the host's callbacks.
//
// In a child forked while an export ran, every call is refused: and it
// never waits for a lock, since one held at the fork is held for ever.
void RecordRefusal(const char* routine, uint64_t outer_call) noexcept {
  try {
    const pid_t running_in = g_running_in.load();
    const bool forked = running_in != 0 && running_in != platform::ThisProcess();
    if (!g_refused.FirstTime(routine, outer_call, !forked)) return;
    const char* inside = g_inside.load();
    const char* outer = inside != nullptr ? inside : g_running.load();
    std::string message = routine;
    message.append(forked ? " was called in a process forked while " : " was called while ")
        .append(outer != nullptr ? outer : "another export")
        .append(" was running; it was refused");
    if (forked) {
      LogErrorUngatedIfFree(message.c_str(), kRefusalContext, routine);
    } else {
      LogErrorUngated(message.c_str(), kRefusalContext, routine);
    }
  } catch (...) {
    // Nothing more can be said: the call is refused all the same.
  }
}

}  // namespace

ExportCall::CancellationHeldOff::CancellationHeldOff() noexcept {
  ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &before_);
}

ExportCall::CancellationHeldOff::~CancellationHeldOff() {
  ::pthread_setcancelstate(before_, nullptr);
}

ExportCall::ExportCall(const char* routine, Nesting nesting) noexcept {
  const char* none = nullptr;
  if (g_running.compare_exchange_strong(none, routine, std::memory_order_acq_rel)) {
    // Only the outermost call writes these: plain stores, no locked
    // instruction more on the way of every export.
    g_owner.store(std::this_thread::get_id(), std::memory_order_release);
    g_running_in.store(platform::ThisProcess(), std::memory_order_release);
    g_outer_calls.store(g_outer_calls.load(std::memory_order_relaxed) + 1,
                        std::memory_order_release);
    role_ = Role::kOutermost;
    return;
  }
  if (nesting == Nesting::kDuringReview && LetInDuringReview()) {
    // Its own callbacks and surface methods are not the prompt: a call
    // from them would free or rebuild what this one is walking.
    g_review_open.store(false);
    g_inside.store(routine);
    role_ = Role::kInside;
    return;
  }
  role_ = Role::kRefused;
  RecordRefusal(routine, g_outer_calls.load());
}

ExportCall::~ExportCall() {
  if (role_ == Role::kInside) {
    g_inside.store(nullptr);
    g_review_open.store(true);
    return;
  }
  if (role_ != Role::kOutermost) return;
  g_owner.store(std::thread::id(), std::memory_order_release);
  g_running.store(nullptr, std::memory_order_release);
}

ReviewPromptOpen::ReviewPromptOpen() noexcept : was_open_(g_review_open.exchange(true)) {}

ReviewPromptOpen::~ReviewPromptOpen() { g_review_open.store(was_open_); }

}  // namespace tenvik::bridge
