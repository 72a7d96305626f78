#pragma once
// Processes that end: the id of one that has ended, for names of files a
// crash left, and a step run in a child process killed part-way.
#include <sys/types.h>

#include <functional>
#include <string>

#include "support/failing_file_ops.h"

namespace tenvik::testing {

pid_t GoneProcessId();

// Runs `step` in a child process that ends at once, as if killed, when it
// makes the `nth` call of `call` (with `on`, the nth on a path holding it);
// what the step did before stays on disk. True when the child was stopped
// there, false when the step ran to its end. `arm` sets the child's file
// operations up further first (another program's act at a moment of it).
bool KilledPartWay(FailingFileOps::Call call, int nth, const std::function<void()>& step,
                   const std::string& on = "",
                   const std::function<void(FailingFileOps&)>& arm = {});

}  // namespace tenvik::testing
