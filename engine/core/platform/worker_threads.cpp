#include "platform/worker_threads.h"

#include <cstdlib>
#include <thread>

namespace tenvik::platform {

namespace {
// More threads than this only queue up for the same disk and kernel.
constexpr size_t kMostWorkers = 8;

// The count TENVIK_FIND_THREADS sets; -1 when it sets none.
long ForcedCount() {
  const char* forced = std::getenv("TENVIK_FIND_THREADS");
  if (forced == nullptr || *forced == '\0') return -1;
  char* end = nullptr;
  const unsigned long count = std::strtoul(forced, &end, 10);
  if (end == nullptr || *end != '\0') return -1;
  return static_cast<long>(count < kMostWorkers ? count : kMostWorkers);
}

}  // namespace

bool WorkerThreadsForced() { return ForcedCount() >= 0; }

size_t WorkerThreads() {
  if (const long forced = ForcedCount(); forced >= 0) return static_cast<size_t>(forced);
  // Half the hardware threads: a worker spends most of its time in the
  // kernel copying pages, and more of them only contend for the same memory
  // and for the machine's other work (measured: more were slower under load).
  // The calling thread works on files too while it would wait.
  const unsigned hardware = std::thread::hardware_concurrency();
  const size_t half = hardware / 2;
  return half < kMostWorkers ? half : kMostWorkers;
}

}  // namespace tenvik::platform
