#include "platform/worker_threads.h"

#include <sched.h>

#include <cstdlib>
#include <thread>

namespace tenvik::platform {

namespace {
// More threads than this only queue up for the same memory and kernel
// (measured: 6 to 12 workers read the corpus in the same time).
constexpr size_t kMostWorkers = 8;

// The count TENVIK_FIND_THREADS sets; -1 when it sets none.
long ForcedCount() {
  const std::optional<unsigned long> count = CountFromEnvironment("TENVIK_FIND_THREADS");
  if (!count) return -1;
  return static_cast<long>(*count < kMostWorkers ? *count : kMostWorkers);
}

}  // namespace

std::optional<unsigned long> CountFromEnvironment(const char* name) {
  const char* given = std::getenv(name);
  if (given == nullptr || *given == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long count = std::strtoul(given, &end, 10);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return count;
}

bool WorkerThreadsForced() { return ForcedCount() >= 0; }

size_t WorkerThreads() {
  if (const long forced = ForcedCount(); forced >= 0) return static_cast<size_t>(forced);
  // One hardware thread is the calling thread's, which also works on files
  // while it would wait. Only the processors the process may run on count
  // (taskset, a container's CPU set): more workers than those only take
  // turns with the calling thread.
  unsigned hardware = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    hardware = static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  const size_t others = hardware > 1 ? hardware - 1 : 0;
  return others < kMostWorkers ? others : kMostWorkers;
}

}  // namespace tenvik::platform
