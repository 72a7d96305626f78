// Rewriting a file through the safe writer, and counting words.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/exports.h"
#include "state/engine.h"
#include "undo/undo_store.h"
#include "writers/match_writers.h"

namespace {

// Makes a new, empty folder under the system's temporary directory. mkdtemp replaces the trailing
// XXXXXX inside the string's own buffer, so the string returned is the folder's real name.
std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tenvik-bench-XXXXXX").string();
  ::mkdtemp(pattern.data());
  return pattern;
}

// Replaces any earlier content with the bytes exactly as given. Binary mode keeps each \r\n as two
// bytes. The unnamed stream is closed at the end of the statement, before the caller goes on.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A file of `size` bytes with one match every 100 bytes, rewritten with a
// replacement each time.
void BM_WriteReplaced(benchmark::State& state) {
  // The size comes from the Arg given at registration below: 1 MiB or 32 MiB.
  const auto size = static_cast<size_t>(state.range(0));
  const std::string folder = MakeFolder();
  const std::string path = folder + "/file.txt";
  std::string content;
  while (content.size() < size) content += "some text and a needle in the line of this file ..\r\n";
  // The repeated line is 52 bytes, so a "needle" starts every 52 bytes. Cutting to the exact size
  // can split the last line, and a needle cut short there is not found by the search loop.
  content.resize(size);
  // Sets up the objects that engine() returns below. Terminate, at the end, takes them down again.
  tenvik::api::Initialize();
  tenvik::PatternEngine& find = *tenvik::engine().find_engine;
  // Matches are recorded by hand instead of searched for. Each "needle" offset becomes a record of
  // length 6 (the needle's length). Searching again from at + 1 goes past each start, giving about
  // 20,164 records for 1 MiB.
  find.SetText(content);
  for (size_t at = content.find("needle"); at != std::string::npos; at = content.find("needle", at + 1))
    find.match_list().Append(new tenvik::MatchRecord(at, 6));
  tenvik::writers::RewriteTarget target;
  target.path = path.c_str();
  target.routine = "WriteReplaced";
  target.undo = tenvik::engine().undo_store->Hooks();
  // WriteReplaced changes the file on disk. The original content is therefore written back before
  // every iteration, with the clock paused, and only the replacing write is timed.
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile(path, content);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tenvik::writers::WriteReplaced(find, target, "pin", 0, 0));
  }
  // Bytes per iteration are the input file's size, so the reported rate is input bytes rewritten
  // per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  tenvik::api::Terminate();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteReplaced)->Arg(1 << 20)->Arg(32 << 20)->Unit(benchmark::kMillisecond);

void BM_WordCount(benchmark::State& state) {
  const std::string folder = MakeFolder();
  const std::string path = folder + "/file.txt";
  std::string content;
  while (content.size() < (32u << 20)) content += "one two  three\tfour\r\n";
  WriteFile(path, content);
  tenvik::api::Initialize();
  int32_t counts[3];
  for (auto _ : state) benchmark::DoNotOptimize(tenvik::api::get_word_count(path.c_str(), counts));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
  tenvik::api::Terminate();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WordCount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
