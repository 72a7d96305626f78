#include "platform/worker_threads.h"

#include <cstdlib>
#include <thread>

namespace tenvik::platform {

namespace {
// More threads than this only queue up for the same disk and kernel.
constexpr size_t kMostWorkers = 16;
}  // namespace

size_t WorkerThreads() {
  if (const char* forced = std::getenv("TENVIK_FIND_THREADS"); forced != nullptr && *forced != '\0') {
    char* end = nullptr;
    const unsigned long count = std::strtoul(forced, &end, 10);
    if (end != nullptr && *end == '\0') return count < kMostWorkers ? count : kMostWorkers;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  if (hardware <= 1) return 0;
  return hardware < kMostWorkers ? hardware : kMostWorkers;
}

}  // namespace tenvik::platform
