// Loading operator definition files of many classes through set_operators.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "api/exports.h"

namespace {

// Writes `classes` three-line definitions with CR LF line ends, then times set_operators reading
// that file; items processed count classes, so the rate is classes per second.
void BM_SetOperators(benchmark::State& state) {
  const auto classes = static_cast<int>(state.range(0));
  // The process id in the name keeps runs in separate processes from sharing one file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tenvik-ops-" + std::to_string(::getpid())))
          .string();
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < classes; ++i) {
      out << "name=class" << i << "\r\ninc_ranges=48-57\r\nexc_chars=50\r\n";
    }
  }
  // Initialize comes before the timed loop and Terminate after it, so neither is timed.
  tenvik::api::Initialize();
  for (auto _ : state) benchmark::DoNotOptimize(tenvik::api::set_operators(path.c_str()));
  tenvik::api::Terminate();
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * classes);
}
BENCHMARK(BM_SetOperators)->Arg(100'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
