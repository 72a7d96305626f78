#pragma once
// How many worker threads a run may use beside the calling thread.
#include <cstddef>

namespace tenvik::platform {

// The machine's hardware threads but one, at most 8; 0 on a machine with one. The
// environment variable TENVIK_FIND_THREADS, when set to a number, overrides
// it (0: no worker thread), so tests run every table both ways.
size_t WorkerThreads();
// True when TENVIK_FIND_THREADS set the count: tests then want every file
// on the workers, however small.
bool WorkerThreadsForced();

}  // namespace tenvik::platform
