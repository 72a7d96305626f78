#pragma once
// How many worker threads a run may use beside the calling thread.
#include <cstddef>
#include <optional>

namespace tenvik::platform {

// The hardware threads the calling thread may run on but one, at most 8; 0
// where it may run on one only. The environment variable
// TENVIK_FIND_THREADS, when set to a number, overrides it (0: no worker
// thread), so tests run every table both ways.
size_t WorkerThreads();
// True when TENVIK_FIND_THREADS set the count: tests then want every file
// on the workers, however small.
bool WorkerThreadsForced();
// The whole number the environment variable `name` holds, for thread counts
// set by hand; none when it is unset, empty or not wholly a number.
std::optional<unsigned long> CountFromEnvironment(const char* name);

}  // namespace tenvik::platform
