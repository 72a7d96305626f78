#pragma once
// Runs one driver of the engine library, bound by number through the binder
// exactly as the program binds it, and prints its answer and result counts.
#include <ostream>

#include "bench_options.h"

namespace tenvik::bench {

// The process exit code: 0 when the driver answered 0 or more, 1 on -1,
// 2 when the engine could not be set up.
int RunBench(const BenchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tenvik::bench
