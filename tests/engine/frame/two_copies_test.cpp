// A host that loads two copies of the engine, each with a C library of its
// own beside the host's (dlmopen into a new namespace), and uses them in
// turn from the first thread of the process, which leads its group:
// listings with sub-folders and replaces of a hard-linked file, under
// leases, with and without worker threads. Each copy's threads started,
// ended and started again: a copy that ran a thread on a stack the C
// library kept from an ended one corrupted its heap (a SIGSEGV in malloc,
// at 3 threads every time). Every process must end by itself.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_tree.h"
#include "support/temp_dir.h"
#include "tenvik130/api.h"

namespace tenvik::testing {
namespace {

// One copy, bound through its export table.
class Copy {
 public:
  explicit Copy(const std::string& library) {
    handle_ = ::dlmopen(LM_ID_NEWLM, library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    const auto table =
        reinterpret_cast<tv_export_table_fn*>(::dlsym(handle_, TV_EXPORT_TABLE_SYMBOL));
    table_ = table != nullptr ? table() : nullptr;
  }
  bool loaded() const { return table_ != nullptr; }
  // A symbol of the copy's namespace (its own C library's, for one).
  void* Symbol(const char* name) const { return ::dlsym(handle_, name); }

#define TV_COPY_METHOD(number, name, result, params)                  \
  template <class... Args>                                            \
  result name(Args... args) {                                         \
    return reinterpret_cast<tv_##name##_fn*>(Bound(number))(args...); \
  }
  TV_EXPORTS(TV_COPY_METHOD)
#undef TV_COPY_METHOD

 private:
  TvAnyFunction Bound(int32_t number) const {
    for (int32_t i = 0; i < table_->count; ++i) {
      if (table_->entries[i].number == number) return table_->entries[i].address;
    }
    std::abort();
  }

  void* handle_ = nullptr;
  const TvExportTable* table_ = nullptr;
};

int32_t NoInterrupt() { return 0; }
int32_t Shown(const char16_t*) { return 1; }
int32_t Reported(const ProgressRecord*) { return 1; }
int32_t Errors() { return 1; }
int32_t Prompted(const char16_t*) { return 1; }
int32_t Reviewed(const char16_t*, int32_t) { return 1; }

struct TwoCopiesRow {
  std::string label;
  bool ends_each_use;  // Terminate after each use, Initialize before the next
  int threads;
  friend void PrintTo(const TwoCopiesRow& row, std::ostream* os) { *os << row.label; }
};

class TwoCopies : public ::testing::TestWithParam<TwoCopiesRow> {
 protected:
  // Copy `c`'s folder: sub-folders of files, and a file with a second name.
  std::string Folder(int c) const { return temp_.File("copy" + std::to_string(c)); }
  void SetUp() override {
    for (int c = 0; c < 2; ++c) {
      for (int f = 0; f < 6; ++f) {
        temp_.Write("copy" + std::to_string(c) + "/tree/d" + std::to_string(f % 3) + "/f" +
                        std::to_string(f) + ".txt",
                    "a needle here\n");
      }
      temp_.Write("copy" + std::to_string(c) + "/file.txt", "a needle here\n");
      std::filesystem::create_hard_link(Folder(c) + "/file.txt", Folder(c) + "/second_name");
      std::filesystem::create_directories(Folder(c) + "/undo");
    }
  }

  // One use of a copy: a listing of its tree, then a replace of its file
  // turning "needle" into "pin" (or back, on odd rounds).
  static std::string Use(Copy& engine, const std::string& folder, int round) {
    if (engine.Initialize() != 1) return "Initialize failed";
    const EngineCallbacks callbacks{&Errors, &Reported, &NoInterrupt, &Shown, &Prompted, &Reviewed};
    engine.SetCallBacks(&callbacks);
    engine.SetErrorFile((folder + "/errors.log").c_str());
    engine.SetUndoFile((folder + "/undo/undo.txt").c_str());
    uint8_t every_column[TV_COLUMN_COUNT];
    for (uint8_t& column : every_column) column = 1;
    const std::string tree = "1" + folder + "/*.*";
    if (engine.FindFiles(TV_FOLDER_LIST, tree.c_str(), every_column, "") < 6) {
      return "the listing did not list the six files";
    }
    const uint8_t no_columns[TV_COLUMN_COUNT] = {};
    const std::string file = "0" + folder + "/file.txt";
    if (engine.FindFiles(TV_SCAN_LIST, file.c_str(), no_columns, "") != 1) {
      return "the file was not listed";
    }
    engine.SetState(TV_SCAN_LIST, -1, 1);
    const bool forth = round % 2 == 0;
    engine.SetPattern("", forth ? "needle" : "pin", "", 0, 0, 0, 0, 0, 0);
    if (engine.ReplaceBlock(forth ? "pin" : "needle", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0) != 1) {
      return "the replace failed";
    }
    std::ifstream in(folder + "/second_name");
    std::string line;
    std::getline(in, line);
    if (line != (forth ? "a pin here" : "a needle here")) return "the file holds \"" + line + "\"";
    return "";
  }

  TempDir temp_;
};

// The blocks of up to 1 KiB the copy's own C library hands out that lie in
// the host's heap ("[heap]" in /proc/self/maps, which only the host's C
// library grows: a copy beside it maps all its memory): each a block of the
// host's that the copy's library freed as its own, and that both may now
// hand out. Given back to the copy's library, in the order taken.
int HostBlocksInTheCopysHeap(const Copy& copy) {
  uintptr_t from = 0, to = 0;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("[heap]") == std::string::npos) continue;
    from = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
    to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
  }
  const auto allocate = reinterpret_cast<void* (*)(size_t)>(copy.Symbol("malloc"));
  const auto give_back = reinterpret_cast<void (*)(void*)>(copy.Symbol("free"));
  if (allocate == nullptr || give_back == nullptr) return -1;
  std::vector<void*> taken;
  int host_blocks = 0;
  for (size_t bytes = 8; bytes <= 1024; bytes += 8) {
    for (int i = 0; i < 8; ++i) {
      void* block = allocate(bytes);
      const auto at = reinterpret_cast<uintptr_t>(block);
      host_blocks += at >= from && at < to;
      taken.push_back(block);
    }
  }
  for (void* block : taken) give_back(block);
  return host_blocks;
}

TEST_P(TwoCopies, UsedInTurnFromTheFirstThreadEachEndsWell) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime is not in a namespace of its own";
#endif
  const TwoCopiesRow& row = GetParam();
  const std::string found = RunProcessTree([&] {
    AwaitEndWithin(Fork([&] {
                     if (::setpgid(0, 0) != 0) return Note("the host", "it leads no group");
                     // Read by each copy's C library as it loads.
                     ::setenv("TENVIK_FIND_THREADS", std::to_string(row.threads).c_str(), 1);
                     ::setenv("TENVIK_FLUSH_THREADS", std::to_string(row.threads).c_str(), 1);
                     const std::string library = TENVIK_LIBRARY_DIR "/libTenvik130.so";
                     Copy copies[] = {Copy(library), Copy(library)};
                     for (const Copy& copy : copies) {
                       if (copy.loaded()) continue;
                       const char* why = ::dlerror();
                       return Note("the host", why != nullptr ? why : "a copy was not loaded");
                     }
                     for (int round = 0; round < 4; ++round) {
                       for (int c = 0; c < 2; ++c) {
                         Note("copy " + std::to_string(c), Use(copies[c], Folder(c), round));
                         if (row.ends_each_use && copies[c].Terminate() != 1) {
                           Note("copy " + std::to_string(c), "Terminate failed");
                         }
                       }
                     }
                     for (int c = 0; c < 2; ++c) {
                       if (const int blocks = HostBlocksInTheCopysHeap(copies[c]); blocks != 0) {
                         Note("copy " + std::to_string(c), "its C library hands out " +
                                                               std::to_string(blocks) +
                                                               " blocks of the host's heap");
                       }
                     }
                   }),
                   "the host", 120);
  });
  EXPECT_EQ(found, "");
}

INSTANTIATE_TEST_SUITE_P(Hosts, TwoCopies,
                         ::testing::Values(TwoCopiesRow{"kept_between_uses_0_threads", false, 0},
                                           TwoCopiesRow{"kept_between_uses_3_threads", false, 3},
                                           TwoCopiesRow{"ended_after_each_use_0_threads", true, 0},
                                           TwoCopiesRow{"ended_after_each_use_3_threads", true, 3}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tenvik::testing
