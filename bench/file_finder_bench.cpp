// FindFiles with subfolders and every column over a tree of 100,000 files in
// 2,000 folders, against `find -printf` on the same warm tree; prints both
// medians, their ratio and the engine's resident memory per listed file.
//
//   file_finder_bench                 the self-contained comparison above
//   file_finder_bench --build DIR     makes the L tree in DIR: 200,000 files of
//                                     mixed sizes (0 to 8 KiB) in 4,000 folders
//   file_finder_bench --list DIR      lists DIR once, with subfolders and
//                                     every column, and prints the count
//                                     (what bench/compare.sh times)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "api/exports.h"

namespace {

constexpr int kParents = 40;
constexpr int kFoldersPerParent = 50;
constexpr int kFilesPerFolder = 50;
constexpr int kRuns = 7;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * sysconf(_SC_PAGESIZE);
}

// Makes `parents` parents of kFoldersPerParent folders, kFilesPerFolder
// files in each; `shape(p, f, n)` gives file n of folder f of parent p its
// extension and size. Answers the files made, -1 when one could not be made.
template <class Shape>
int BuildTree(const std::string& root, int parents, Shape shape) {
  const std::string filler(8192, 'x');
  std::string path;
  int files = 0;
  if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  for (int p = 0; p < parents; ++p) {
    const std::string parent = root + "/parent_" + std::to_string(p);
    ::mkdir(parent.c_str(), 0755);
    for (int f = 0; f < kFoldersPerParent; ++f) {
      const std::string folder = parent + "/folder_" + std::to_string(f);
      ::mkdir(folder.c_str(), 0755);
      for (int n = 0; n < kFilesPerFolder; ++n) {
        const auto [extension, size] = shape(p, f, n);
        path = folder + "/file_" + std::to_string(n) + "." + extension;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return -1;
        if (::write(fd, filler.data(), std::min(size, filler.size())) < 0) std::perror("write");
        ::close(fd);
        ++files;
      }
    }
  }
  return files;
}

// The self-contained comparison's tree: files of 0 to 2 bytes.
int BuildSmallTree(const std::string& root) {
  static const char* const extensions[] = {"txt", "html", "cpp", "md", "png"};
  return BuildTree(root, kParents, [](int, int, int n) {
    return std::pair{extensions[n % 5], static_cast<size_t>(n % 3)};
  });
}

// The L tree: 80 parents of 50 folders each, 50 files in every folder, with
// sizes that mix empty files, a few bytes and a few KiB.
int BuildLargeTree(const std::string& root) {
  static const char* const extensions[] = {"txt", "html", "cpp", "md", "h", "json", "css", "xml"};
  return BuildTree(root, 80, [](int p, int f, int n) {
    const size_t size = static_cast<size_t>((n * 7919 + f * 104729 + p) % 8193) >> (n % 4 * 3);
    return std::pair{extensions[(n + f) % 8], size};
  });
}

// One listing of `root` with every column, as the program asks for it.
int ListOnce(const std::string& root) {
  const std::string spec = "1" + root + "/*.*";
  const uint8_t every_column[TV_COLUMN_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  using namespace tenvik::api;
  Initialize();
  const int32_t count = FindFiles(TV_FOLDER_LIST, spec.c_str(), every_column, "");
  Terminate();
  std::printf("%d\n", count);
  return count < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--build") {
    const int files = BuildLargeTree(argv[2]);
    std::printf("%d files\n", files);
    return files < 0 ? 1 : 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--list") return ListOnce(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: file_finder_bench [--build DIR | --list DIR]\n");
    return 2;
  }
  char pattern[] = "/tmp/tenvik-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  if (BuildSmallTree(root) < 0) return 1;
  const std::string find_command =
      "find " + root + " -type f -printf '%p %s %T@ %A@ %m\\n' > /dev/null";
  const std::string spec = "1" + root + "/*.*";
  const uint8_t every_column[TV_COLUMN_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

  using namespace tenvik::api;
  Initialize();
  // Warm the tree (find) and the type cache (one folder); neither is measured.
  if (std::system(find_command.c_str()) != 0) return 1;
  const std::string one_folder = "0" + root + "/parent_0/folder_0/*.*";
  FindFiles(TV_FOLDER_LIST, one_folder.c_str(), every_column, "");
  Clear(TV_FOLDER_LIST);

  const long before = ResidentBytes();
  int32_t count = FindFiles(TV_FOLDER_LIST, spec.c_str(), every_column, "");
  const long after = ResidentBytes();
  Clear(TV_FOLDER_LIST);

  std::vector<double> engine_times, find_times;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(find_command.c_str()) != 0) return 1;
    find_times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    start = std::chrono::steady_clock::now();
    count = FindFiles(TV_FOLDER_LIST, spec.c_str(), every_column, "");
    engine_times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    Clear(TV_FOLDER_LIST);
  }
  Terminate();

  const double engine = Median(engine_times);
  const double find = Median(find_times);
  std::printf("files listed:          %d\n", count);
  std::printf("FindFiles median:      %.1f ms\n", engine * 1000);
  std::printf("find -printf median:   %.1f ms\n", find * 1000);
  std::printf("ratio (goal <= 1.5):   %.2f\n", engine / find);
  std::printf("memory per file:       %.0f bytes (paths average %zu bytes)\n",
              count > 0 ? static_cast<double>(after - before) / count : 0.0,
              root.size() + std::string("/parent_00/folder_00/file_00.txt").size());
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
