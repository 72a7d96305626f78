// The list tools at scale:
// - Sort by name and SelectDuplicates with the real-duplicate key over folder
//   lists of 10,000 and 100,000 files: median time and comparisons per item
//   divided by log2(n) (goal: at most 1.5).
// - FindInFiles over 2,000 files of 100 KB against `LC_ALL=C grep -l -F` on
//   the same warm files: MB/s of both and their ratio (goal: at least 0.5).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "api/exports.h"
#include "files/file_item.h"
#include "files/file_keys.h"
#include "list_tools/duplicates.h"
#include "list_tools/sort_keys.h"
#include "state/engine.h"

namespace {

using namespace tenvik;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Every timed task runs five times and the median time is printed; the FindInFiles loop adds one
// untimed warm-up run in front of these five.
constexpr int kRuns = 5;

// Converts a steady_clock duration into floating-point seconds.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes the vector by value, so sorting leaves the caller's list of times in run order; with kRuns
// = 5 values the element at index 2 is the true middle one.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Counts every comparison made through it.
Comparator g_counted = nullptr;
// Reset before each run and read after it, so the printed count belongs to the last run alone.
uint64_t g_comparisons = 0;
// Has the Comparator signature so the list calls it in place of the real key: it counts, then
// forwards to g_counted, which must be set before the sort or duplicate search starts.
int32_t Counting(const Item& a, const Item& b) {
  ++g_comparisons;
  return g_counted(a, b);
}

// Exits the whole program on an open failure or a short write, since a missing or truncated file
// would change the sizes that the duplicate key compares.
void WriteFile(const std::string& path, const std::string& content, time_t time) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
  // The first entry is the access time and the second the modification time; both get the same
  // whole second, so files written with the same time argument share their write time exactly.
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// n files in folders of 1,000, listed in a shuffled order; about one name in
// five repeats, and a few sizes and write times make real duplicates common.
void FillFolderList(const fs::path& root, size_t n, std::mt19937& random) {
  // The engine's folder_finder list is cleared first, so the 100,000-file call does not add to the
  // 10,000 files left by the earlier call.
  ItemList& list = *tenvik::engine().folder_finder;
  list.Clear();
  std::vector<std::string> paths;
  // For n = 10,000 names are drawn from 0..8,000, and each folder takes 1,000 files (paths.size()
  // / 1000 puts files 0..999 in d0, 1,000..1,999 in d1), so the same name recurs across folders.
  std::uniform_int_distribution<size_t> name(0, n * 4 / 5);
  // Only four sizes (0, 10, 20 or 30 bytes of 'x') and three write times (base, +60 s, +120 s), so
  // many files agree on both.
  std::uniform_int_distribution<int> size(0, 3), time(0, 2);
  while (paths.size() < n) {
    const fs::path folder = root / ("d" + std::to_string(paths.size() / 1000));
    fs::create_directories(folder);
    const std::string path = (folder / ("File_" + std::to_string(name(random)) + ".txt")).string();
    // A name already taken in the current folder is drawn again; the loop ends only when n
    // distinct paths exist.
    if (fs::exists(path)) continue;
    WriteFile(path, std::string(static_cast<size_t>(size(random)) * 10, 'x'),
              1'700'000'000 + time(random) * 60);
    paths.push_back(path);
  }
  // Shuffled so the list is not in creation order when it is sorted.
  std::shuffle(paths.begin(), paths.end(), random);
  for (const auto& path : paths) {
    auto* item = new FileItem(path);
    // Called on every item while filling, outside the timed part.
    item->Info();
    list.Append(item);
  }
  list.BuildIndex();
}

void BenchSorting(const fs::path& root, size_t n, std::mt19937& random) {
  FillFolderList(root / ("sort" + std::to_string(n)), n, random);
  ItemList& list = *tenvik::engine().folder_finder;
  // Held as double so the per-item ratio divides in floating point; for 10,000 items log2(n) is
  // about 13.29.
  const double count = list.Count();
  const double log2n = std::log2(count);

  struct Task {
    const char* label;
    Comparator key;
    bool duplicates;
  } tasks[] = {
      {"Sort by name", FileComparator(TV_COL_FILENAME), false},
      {"SelectDuplicates key 11", DuplicateKeyFor(list, TV_DUPLICATE_REAL), true},
  };
  // Worked ratio: 166,000 comparisons over 10,000 items give 16.6 per item, and 16.6 / 13.29 ≈
  // 1.25.
  for (const auto& task : tasks) {
    std::vector<double> times;
    uint64_t comparisons = 0;
    int32_t answer = 0;
    for (int run = 0; run < kRuns; ++run) {
      // Set on every run, as Counting forwards through it.
      g_counted = task.key;
      g_comparisons = 0;
      const auto start = Clock::now();
      answer = task.duplicates ? tenvik::SelectDuplicatesBy(list, &Counting, "bench")
                               : list.Sort(0, &Counting);
      times.push_back(Seconds(Clock::now() - start));
      // Only the last run's count is kept for printing.
      comparisons = g_comparisons;
    }
    std::printf("%-24s n=%7.0f  %8.2f ms  comparisons/item/log2(n) = %.3f  (answer %d)\n",
                task.label, count, Median(times) * 1e3, comparisons / count / log2n, answer);
  }
}

void BenchFindInFiles(const fs::path& root, std::mt19937& random) {
  constexpr int kFiles = 2000;
  constexpr size_t kSize = 100 * 1024;
  const fs::path folder = root / "find";
  fs::create_directories(folder);
  // Seven words, the last ending a line, picked uniformly by pick(0, 6).
  const char* words[] = {"alpha ", "beta ", "gamma ", "delta ", "epsilon ", "zeta ", "eta\n"};
  std::uniform_int_distribution<int> pick(0, 6);
  ItemList& list = *tenvik::engine().scan_finder;
  list.Clear();
  std::string content;
  int holding = 0;
  for (int i = 0; i < kFiles; ++i) {
    content.clear();
    while (content.size() < kSize) content += words[pick(random)];
    // Trims the last word's overshoot so every file is exactly 102,400 bytes.
    content.resize(kSize);
    // One file in ten holds the text, near its end.
    if (i % 10 == 0) {
      // Overwrites 12 bytes with 12 bytes, keeping the size; files 0, 10, ..., 1,990 get it, so
      // holding ends at 200.
      content.replace(kSize - 100, 12, "needle_text ");
      ++holding;
    }
    const std::string path = (folder / ("f" + std::to_string(i) + ".txt")).string();
    WriteFile(path, content, 1'700'000'000);
    list.Append(new FileItem(path));
  }
  list.BuildIndex();
  // 2,000 × 102,400 bytes = 204.8 MB, in decimal megabytes.
  const double megabytes = kFiles * static_cast<double>(kSize) / 1e6;
  for (const bool match_case : {true, false}) {
    // The -i flag is added only for the case-blind pass; output is discarded.
    const std::string grep = std::string("LC_ALL=C grep -r -l -F ") + (match_case ? "" : "-i ") +
                             "needle_text '" + folder.string() + "' > /dev/null";
    std::vector<double> engine_times, grep_times;
    int32_t found = 0;
    for (int run = 0; run < kRuns + 1; ++run) {  // the first run warms the cache
      auto start = Clock::now();
      found = tenvik::api::FindInFiles(TV_SCAN_LIST, "needle_text", 1, 0, match_case ? 1 : 0);
      const double engine_time = Seconds(Clock::now() - start);
      start = Clock::now();
      // A nonzero status is reported, but its time still counts.
      if (std::system(grep.c_str()) != 0) std::fprintf(stderr, "grep failed\n");
      const double grep_time = Seconds(Clock::now() - start);
      // Run 0 only warms the cache and is left out of both medians.
      if (run > 0) {
        engine_times.push_back(engine_time);
        grep_times.push_back(grep_time);
      }
    }
    // Ratio above 1 means the engine reads faster than grep.
    const double engine_rate = megabytes / Median(engine_times);
    const double grep_rate = megabytes / Median(grep_times);
    std::printf("FindInFiles %d x 100 KB%s: engine %.0f MB/s (found %d of %d), grep -l -F%s %.0f "
                "MB/s, ratio %.2f\n",
                kFiles, match_case ? "" : " ignoring case", engine_rate, found, holding,
                match_case ? "" : " -i", grep_rate, engine_rate / grep_rate);
  }
}

}  // namespace

int main() {
  // mkdtemp replaces the X's in place, so pattern then holds the created folder's path.
  char pattern[] = "/tmp/tenvik-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  tenvik::api::Initialize();
  // A fixed seed gives the same names, sizes, times and contents on each run with the same
  // standard library.
  std::mt19937 random(130);
  // Both sorting sizes and the find files draw from this one generator, each in its own subfolder
  // of root.
  BenchSorting(root, 10'000, random);
  BenchSorting(root, 100'000, random);
  BenchFindInFiles(root, random);
  tenvik::api::Terminate();
  // Removes every file and folder the benchmark wrote.
  fs::remove_all(root);
  return 0;
}
