#include "platform/thread_start.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "platform/process.h"

namespace tenvik::platform {

namespace {

// Every start is counted; a test's refusal covers the numbers [from, to).
std::atomic<int> g_asked{0};
std::atomic<int> g_refused_from{INT_MAX};
std::atomic<int> g_refused_to{INT_MAX};
std::atomic<int> g_refusal{0};

// 0, or the reason a test gives for refusing this start.
int RefusedByTest() {
  const int number = g_asked.fetch_add(1) + 1;
  return number >= g_refused_from.load() && number < g_refused_to.load() ? g_refusal.load() : 0;
}

size_t PageBytes() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

// The stack a thread of the C library's own would get (the process's
// default: RLIMIT_STACK's, 8 MiB where it sets none), in whole pages.
size_t StackBytes() {
  size_t bytes = 0;
  pthread_attr_t defaults;
  if (::pthread_getattr_default_np(&defaults) == 0) {
    ::pthread_attr_getstacksize(&defaults, &bytes);
    ::pthread_attr_destroy(&defaults);
  }
  if (bytes < static_cast<size_t>(PTHREAD_STACK_MIN)) bytes = size_t{8} << 20;
  const size_t page = PageBytes();
  return (bytes + page - 1) / page * page;
}

// Stacks of joined threads, kept for the next start: a new mapping costs
// the first touch of each of its pages. The store is the process's own (a
// child of a fork finds its parent's, perhaps locked by a thread it does
// not have, and makes its own).
struct StackStore {
  static constexpr size_t kMost = 16;
  const uint32_t process = ThisProcessTag();
  std::mutex mutex;
  std::array<std::pair<void*, size_t>, kMost> stacks{};  // with `mutex` held
  size_t count = 0;
};
std::atomic<StackStore*> g_stacks{nullptr};

StackStore* StacksOfThisProcess() {
  StackStore* known = g_stacks.load();
  if (known != nullptr && known->process == ThisProcessTag()) return known;
  auto* made = new (std::nothrow) StackStore;
  if (made == nullptr) return nullptr;
  if (g_stacks.compare_exchange_strong(known, made)) return made;
  delete made;
  return known != nullptr && known->process == ThisProcessTag() ? known : nullptr;
}

// A stack of `bytes`, a guard page first: a kept one, or a new mapping.
void* TakeStack(size_t bytes) {
  if (StackStore* store = StacksOfThisProcess()) {
    const std::lock_guard lock(store->mutex);
    for (size_t i = store->count; i-- > 0;) {
      if (store->stacks[i].second != bytes) continue;
      void* stack = store->stacks[i].first;
      store->stacks[i] = store->stacks[--store->count];
      return stack;
    }
  }
  void* stack = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) return nullptr;
  // The first touch of a huge page would clear 2 MiB for a few bytes.
  ::madvise(stack, bytes, MADV_NOHUGEPAGE);
  if (::mprotect(stack, PageBytes(), PROT_NONE) != 0) {
    const int error = errno;
    ::munmap(stack, bytes);
    errno = error;
    return nullptr;
  }
  return stack;
}

// Keeps the stack of a joined thread, or unmaps it.
void GiveStack(void* stack, size_t bytes) {
  if (StackStore* store = StacksOfThisProcess()) {
    const std::lock_guard lock(store->mutex);
    if (store->count < StackStore::kMost) {
      store->stacks[store->count++] = {stack, bytes};
      return;
    }
  }
  ::munmap(stack, bytes);
}

void* Run(void* start) noexcept {
  // A body that throws ends the process, as one of std::thread's does.
  const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(start));
  (*body)();
  return nullptr;
}

}  // namespace

Thread::~Thread() {
  if (joinable()) std::terminate();
}

Thread::Thread(Thread&& other) noexcept
    : id_(other.id_),
      stack_(std::exchange(other.stack_, nullptr)),
      stack_bytes_(std::exchange(other.stack_bytes_, 0)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (joinable()) std::terminate();
  id_ = other.id_;
  stack_ = std::exchange(other.stack_, nullptr);
  stack_bytes_ = std::exchange(other.stack_bytes_, 0);
  return *this;
}

void Thread::join() {
  if (!joinable()) return;
  ::pthread_join(id_, nullptr);
  GiveStack(stack_, stack_bytes_);
  stack_ = nullptr;
  stack_bytes_ = 0;
}

bool StartThread(Thread& thread, std::function<void()> body, bool signals_blocked) {
  if (const int refusal = RefusedByTest(); refusal != 0) {
    errno = refusal;
    return false;
  }
  // A guard page below the stack, as the C library gives its own.
  const size_t guard = PageBytes();
  const size_t bytes = StackBytes() + guard;
  void* stack = TakeStack(bytes);
  if (stack == nullptr) return false;
  int error = 0;
  auto* start = new (std::nothrow) std::function<void()>(std::move(body));
  if (start == nullptr) error = ENOMEM;
  pthread_attr_t attributes;
  if (error == 0) error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    error = ::pthread_attr_setstack(&attributes, static_cast<char*>(stack) + guard, bytes - guard);
    sigset_t all;
    sigfillset(&all);
    if (error == 0 && signals_blocked) error = ::pthread_attr_setsigmask_np(&attributes, &all);
    if (error == 0) error = ::pthread_create(&thread.id_, &attributes, &Run, start);
    ::pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    delete start;
    GiveStack(stack, bytes);
    errno = error;
    return false;
  }
  thread.stack_ = stack;
  thread.stack_bytes_ = bytes;
  return true;
}

RefusedThreadStarts::RefusedThreadStarts(int nth, int count, int error) : first_(g_asked.load()) {
  const auto number = [](long long n) { return static_cast<int>(n < INT_MAX ? n : INT_MAX); };
  g_refusal.store(error);
  g_refused_to.store(number(static_cast<long long>(first_) + nth + count));
  g_refused_from.store(number(static_cast<long long>(first_) + nth));
}

RefusedThreadStarts::~RefusedThreadStarts() {
  g_refused_from.store(INT_MAX);
  g_refused_to.store(INT_MAX);
}

int RefusedThreadStarts::asked() const { return g_asked.load() - first_; }

}  // namespace tenvik::platform
