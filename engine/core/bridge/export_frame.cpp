#include "bridge/export_frame.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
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
// The process the outermost export runs in (platform::ThisProcessTag),
// set before its name is taken: a child forked meanwhile finds its parent's
// export running in its memory, and every lock as the fork left it,
// perhaps held by a thread the child does not have. Every thread of one
// process writes the same mark, and none is written while an export of
// another process runs in this memory, so it always names the process the
// running export began in.
std::atomic<uint32_t> g_running_in{0};
// Open while the running export waits in cbPrompt2 and none of the
// viewer's calls is inside it: only the prompt itself may call in.
std::atomic<bool> g_review_open{false};
// The viewer's call let in, while it runs (none: null).
std::atomic<const char*> g_inside{nullptr};
// Counts the outermost calls, so the names recorded below start afresh
// with each one.
std::atomic<uint64_t> g_outer_calls{0};

// The refused calls under way, with the mark of the process they run in
// (high half) and their count (low half). A refused call writes its record
// under locks of the engine's and the C library's; a child forked meanwhile
// finds them here, in a process whose every later call (the first one
// included, though no export runs in its memory) is refused too: it finds
// another process's mark with a count above 0, which nothing in it lowers.
std::atomic<uint64_t> g_refusals{0};

constexpr uint64_t Refusals(uint32_t process, uint32_t count) {
  return static_cast<uint64_t>(process) << 32 | count;
}
constexpr uint32_t ProcessOf(uint64_t refusals) { return static_cast<uint32_t>(refusals >> 32); }
constexpr uint32_t CountOf(uint64_t refusals) { return static_cast<uint32_t>(refusals); }

// True where this memory holds refused calls of another process under way:
// this process was forked during one.
bool ForkedDuringARefusal(uint32_t here) {
  const uint64_t refusals = g_refusals.load(std::memory_order_acquire);
  return CountOf(refusals) != 0 && ProcessOf(refusals) != here;
}

// Counts one refused call of this process while it lives, unless this
// process was forked during another's (`forked` then, counted nowhere).
class RefusalUnderWay {
 public:
  explicit RefusalUnderWay(uint32_t here) {
    uint64_t seen = g_refusals.load(std::memory_order_acquire);
    for (;;) {
      if (CountOf(seen) != 0 && ProcessOf(seen) != here) {
        forked_ = true;
        return;
      }
      const uint32_t count = ProcessOf(seen) == here ? CountOf(seen) : 0;
      if (g_refusals.compare_exchange_weak(seen, Refusals(here, count + 1),
                                           std::memory_order_acq_rel)) {
        return;
      }
    }
  }
  ~RefusalUnderWay() {
    if (!forked_) g_refusals.fetch_sub(1, std::memory_order_acq_rel);
  }
  RefusalUnderWay(const RefusalUnderWay&) = delete;
  RefusalUnderWay& operator=(const RefusalUnderWay&) = delete;

  bool forked() const { return forked_; }

 private:
  bool forked_ = false;
};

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

// Appends `text` to `out` (of `room` bytes, from `at`), never past it.
size_t Put(const char* text, char* out, size_t room, size_t at) {
  for (; *text != '\0'; ++text, ++at) {
    if (at < room) out[at] = *text;
  }
  return at;
}

// Straight to the error file, past the record gate: the gate may tell the
// host about earlier files, and this record is often written from inside
// one of the host's callbacks.
//
// In a child forked while any call ran (let in or refused), every call is
// refused, and its record waits for no lock, takes none of the C library's
// (no local time, no allocation, no stdio) and calls only open, write and
// close: one the fork copied held stays held for ever.
void RecordRefusal(const char* routine, uint64_t outer_call, bool forked) noexcept {
  if (!g_refused.FirstTime(routine, outer_call, !forked)) return;
  const char* inside = g_inside.load();
  const char* outer = inside != nullptr ? inside : g_running.load();
  if (outer == nullptr) outer = "another export";
  char message[512];
  size_t size = Put(routine, message, sizeof message, 0);
  size = Put(forked ? " was called in a process forked while " : " was called while ", message,
             sizeof message, size);
  size = Put(outer, message, sizeof message, size);
  size = Put(" was running; it was refused", message, sizeof message, size);
  if (size >= sizeof message) return;  // names of exports are far shorter
  message[size] = '\0';
  if (forked) {
    LogErrorInForkedChild(message, kRefusalContext, routine);
  } else {
    LogErrorUngated(message, kRefusalContext, routine);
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
  const uint32_t here = platform::ThisProcessTag();
  // Once a process (and once more in each child forked between calls):
  // never over the mark of an export of another process, running in this
  // memory.
  if (g_running_in.load(std::memory_order_acquire) != here &&
      g_running.load(std::memory_order_acquire) == nullptr) {
    g_running_in.store(here, std::memory_order_release);
  }
  const char* none = nullptr;
  if (g_running.compare_exchange_strong(none, routine, std::memory_order_acq_rel)) {
    if (!ForkedDuringARefusal(here)) {
      // Only the outermost call writes these: plain stores, no locked
      // instruction more on the way of every export.
      g_owner.store(std::this_thread::get_id(), std::memory_order_release);
      g_outer_calls.store(g_outer_calls.load(std::memory_order_relaxed) + 1,
                          std::memory_order_release);
      role_ = Role::kOutermost;
      return;
    }
    g_running.store(nullptr, std::memory_order_release);
    role_ = Role::kRefused;
    RecordRefusal(routine, g_outer_calls.load(), true);
    return;
  }
  // "Forked" is decided first: a child forked from the review prompt holds
  // the prompt open and its thread as the owner's.
  const RefusalUnderWay refusal(here);
  const bool forked = refusal.forked() || g_running_in.load(std::memory_order_acquire) != here;
  if (!forked && nesting == Nesting::kDuringReview && LetInDuringReview()) {
    // Its own callbacks and surface methods are not the prompt: a call
    // from them would free or rebuild what this one is walking.
    g_review_open.store(false);
    g_inside.store(routine);
    role_ = Role::kInside;
    return;
  }
  role_ = Role::kRefused;
  RecordRefusal(routine, g_outer_calls.load(), forked);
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
