// FindAll on a single literal over 256 MB of real text (the headers under
// /usr/include, repeated), beside glibc memmem looped over the same buffer
// and, when it is installed, grep -F on the same bytes in a file. Also the
// general attempt loop on patterns that must stay linear.
//
//   cmake --build build --target benchmarks && build/bin/pattern_search_bench [MB]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "patterns/pattern_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Appends .h files under /usr/include until the corpus reaches at least 64 MB or the walk ends,
// then repeats it to exactly `wanted` bytes; any walk error ends the walk without a message.
std::string ReadCorpus(size_t wanted) {
  std::string corpus;
  std::error_code error;
  for (fs::recursive_directory_iterator it("/usr/include", error), end; it != end && !error;
       it.increment(error)) {
    if (!it->is_regular_file(error) || it->path().extension() != ".h") continue;
    std::ifstream in(it->path(), std::ios::binary);
    corpus.append(std::istreambuf_iterator<char>(in), {});
    // Checked after each append, so the corpus can pass 64 MB by up to one file.
    if (corpus.size() >= 64u << 20) break;
  }
  // Gives the fill loop a nonempty corpus when no header was read.
  if (corpus.empty()) corpus = "int main(void) { return 0; }\n";
  std::string buffer;
  buffer.reserve(wanted);
  while (buffer.size() < wanted) buffer.append(corpus, 0, std::min(corpus.size(), wanted - buffer.size()));
  return buffer;
}

// Best of `runs` timings, in seconds.
double BestOf(int runs, const std::function<void()>& work) {
  // Starts far above any timing, so the first run always sets best.
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Resumes each search past the whole needle, so occurrences are counted without overlap: "aa" in
// "aaaa" counts 2.
size_t MemmemCount(const std::string& text, const std::string& needle) {
  size_t count = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (const void* hit = memmem(p, static_cast<size_t>(end - p), needle.data(), needle.size())) {
    ++count;
    p = static_cast<const char*>(hit) + needle.size();
  }
  return count;
}

// FindAll's return value is read as the match count and checked against memmem's count.
int32_t EngineCount(tenvik::PatternEngine& engine, const std::string& text, bool exact) {
  return engine.FindAll(text.data(), text.size(), exact, false, true, 0);
}

// The candidate whose occurrences come closest to one per KB.
std::string FrequentNeedle(const std::string& text) {
  // Every candidate is six bytes, so the rows compare needles of equal length.
  const char* candidates[] = {"return", "struct", "define", "extern", "static", "size_t",
                              "typede", "#endif", "unsign", "__attr", "const ", "inline",
                              "(const", " const", "#defin"};
  std::string best;
  double best_distance = 1e30;
  for (const char* candidate : candidates) {
    const double per_kb = MemmemCount(text, candidate) * 1024.0 / text.size();
    // Scores rates above and below one per KB alike: 4 per KB and 0.25 per KB both score 4; zero
    // becomes 1e9, so a missing candidate loses to any present one.
    const double distance = per_kb > 1 ? per_kb : 1 / std::max(per_kb, 1e-9);
    if (distance < best_distance) {
      best_distance = distance;
      best = candidate;
    }
  }
  return best;
}

// Returns the first candidate memmem never finds; the last fallback is returned without a check.
std::string AbsentNeedle(const std::string& text) {
  for (const char* candidate : {"zqxjkv", "qzjxwv", "Qz7#kW", "~~%@!~"})
    if (MemmemCount(text, candidate) == 0) return candidate;
  return "\x01\x02\x03\x04\x05\x06";
}

double GrepSeconds(const std::string& file, const std::string& needle, bool exact) {
  // Returns 0 when no grep is found, and LiteralRows prints 0 GB/s for it.
  if (std::system("command -v grep >/dev/null 2>&1") != 0) return 0;
  // Not to /dev/null: grep then stops at the first match.
  const std::string command = std::string("grep -F -c ") + (exact ? "" : "-i ") + "-- '" + needle +
                              "' " + file + " >" + file + ".count";
  // Best of three whole grep runs, process start included; the count file is then removed.
  const double seconds = BestOf(3, [&] { (void)std::system(command.c_str()); });
  std::error_code ignored;
  fs::remove(file + ".count", ignored);
  return seconds;
}

void LiteralRows(const std::string& text, const std::string& grep_file) {
  const double gb = text.size() / 1e9;
  std::printf("%-28s %-6s %10s %10s %10s %8s %8s\n", "needle", "case", "engine", "memmem",
              "grep -F", "ratio", "matches");
  // The absent needle times the scan alone; the frequent one adds the cost of each match.
  const std::string needles[] = {AbsentNeedle(text), FrequentNeedle(text)};
  const char* labels[] = {"never occurs", "about once per KB"};
  // memmem knows no case-blind search: both rows compare with its exact search.
  for (int n = 0; n < 2; ++n) {
    const std::string& needle = needles[n];
    size_t memmem_count = 0;
    // memmem is timed once per needle, and that time serves both the exact and blind rows.
    const double memmem_s = BestOf(5, [&] { memmem_count = MemmemCount(text, needle); });
    for (bool exact : {true, false}) {
      // A fresh engine for each mode, compiled from the same needle; the mode is passed only to
      // FindAll.
      tenvik::PatternEngine engine;
      engine.CompilePattern({}, {needle.c_str()}, {});
      int32_t count = 0;
      const double engine_s = BestOf(5, [&] { count = EngineCount(engine, text, exact); });
      const double grep_s = grep_file.empty() ? 0 : GrepSeconds(grep_file, needle, exact);
      char label[64];
      std::snprintf(label, sizeof label, "\"%s\" (%s)", needle.c_str(), labels[n]);
      std::printf("%-28s %-6s %10.2f %10.2f %10.2f %8.2f %8d\n", label,
                  exact ? "exact" : "blind", gb / engine_s, gb / memmem_s,
                  grep_s > 0 ? gb / grep_s : 0.0, memmem_s / engine_s, count);
      // Checked only for exact rows, as memmem counts case-sensitively.
      if (exact && static_cast<size_t>(count) != memmem_count)
        std::printf("  MISMATCH: memmem found %zu\n", memmem_count);
    }
  }
  std::printf("(GB/s; ratio = engine speed / memmem speed, memmem case-sensitive)\n\n");
}

// A block run: every comment between its tags, through the attempt loop.
void BlockRow(const std::string& text) {
  tenvik::PatternEngine engine;
  // Both tags are literal; the counted results are the comment blocks of the buffer.
  engine.CompileTagPattern("/*", "*/", false, false, false);
  int32_t count = 0;
  const double s = BestOf(3, [&] {
    count = engine.FindAll(text.data(), text.size(), true, false, true, 0);
  });
  std::printf("block \"/*\" .. \"*/\": %.2f GB/s, %d blocks\n\n", text.size() / 1e9 / s, count);
}

void GeneralRows() {
  // Patterns that go through the attempt loop: each must take time in
  // proportion to the text, never to its square.
  struct Row {
    const char* label;
    const char* expression;
    std::string text;
  };
  // Bytes 48 to 57 are the ASCII digits '0' to '9'.
  tenvik::patterns::ClassDefinition digit("digit");
  digit.included_ranges.push_back({48, 57});
  std::vector<Row> rows;
  // Each row runs at 4 and 16 MB: equal MB/s at both sizes shows linear time, while a square cost
  // would make the 16 MB rate about four times lower.
  for (size_t mb : {4, 16}) {
    const size_t n = mb << 20;
    rows.push_back({"digit[2] on digits", "digit[2]", std::string(n, '7')});
    rows.push_back({"digitZ, Z at the end", "digitZ", std::string(n, '7') + "Z"});
    rows.push_back({"!digit x on letters", "!digit[3-]x", std::string(n, 'a') + "x"});
  }
  std::printf("%-26s %8s %10s\n", "general path", "MB", "MB/s");
  for (const Row& row : rows) {
    tenvik::PatternEngine engine;
    engine.AddClassDefinition(digit);
    engine.CompilePattern({}, {row.expression, true}, {});
    const double s = BestOf(3, [&] {
      engine.FindAll(row.text.data(), row.text.size(), true, false, false, 0);
    });
    std::printf("%-26s %8zu %10.0f\n", row.label, row.text.size() >> 20,
                row.text.size() / 1e6 / s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const std::string text = ReadCorpus(megabytes << 20);
  std::printf("buffer: %zu MB of /usr/include headers\n\n", text.size() >> 20);
  // The same bytes go to a file for grep; if writing fails the name is cleared and the grep
  // columns print 0.
  std::string grep_file = (fs::temp_directory_path() / "pattern_search_bench.txt").string();
  {
    std::ofstream out(grep_file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) grep_file.clear();
  }
  LiteralRows(text, grep_file);
  // Removed once the literal rows, the only users of the file, are done.
  if (!grep_file.empty()) fs::remove(grep_file);
  BlockRow(text);
  GeneralRows();
  return 0;
}
