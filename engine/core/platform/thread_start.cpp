#include "platform/thread_start.h"

#include <atomic>
#include <system_error>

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

}  // namespace

bool StartThread(std::thread& thread, std::function<void()> body) {
  if (const int refusal = RefusedByTest(); refusal != 0) {
    errno = refusal;
    return false;
  }
  try {
    thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error& e) {
    errno = e.code().value();
    return false;
  }
}

int CreateThread(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                 void* argument) {
  if (const int refusal = RefusedByTest(); refusal != 0) return refusal;
  return ::pthread_create(thread, attributes, body, argument);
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
