// A replace run whose files are made durable in batches keeps every file's
// promise however the run ends: a run killed at each step of a batch leaves
// every file whole-old or whole-new, every changed file with a listed,
// whole safe copy, and Undo gives back every file byte for byte; a flush
// that fails fails exactly the files it covered.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "api/exports.h"
#include "driver_fixture.h"
#include "lists/item_list.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/gone_process.h"
#include "support/same_bytes.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Call = FailingFileOps::Call;
using Journal = std::vector<std::string>;

// More files than one batch holds: the second batch fills while the first
// is committed.
constexpr int kFiles = 40;
constexpr int kFlushThreads = 4;

std::string Before(int i) { return "file " + std::to_string(i) + " needle and needle\n"; }
std::string After(int i) { return "file " + std::to_string(i) + " pin and pin\n"; }
std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }

// Where a kill falls: the call of `kind` that stops the run, found in the
// journal of a whole run (its fsyncs and renames, in order).
struct KillPoint {
  const char* label;
  Call kind;
  std::function<int(const Journal&, const std::string& data)> nth;
};
void PrintTo(const KillPoint& point, std::ostream* os) { *os << point.label; }

// The number, among the journal's calls of the kind `prefix` names, of the
// `skip`-th call after `from` that `matches`.
int NthCall(const Journal& journal, const std::string& prefix,
            const std::function<bool(const std::string&)>& matches, size_t from = 0,
            int skip = 0) {
  int calls = 0;
  for (size_t i = 0; i < journal.size(); ++i) {
    if (journal[i].rfind(prefix, 0) != 0) continue;
    ++calls;
    if (i >= from && matches(journal[i].substr(prefix.size())) && skip-- == 0) return calls;
  }
  ADD_FAILURE() << "no such " << prefix << "call in the whole run";
  return 0;
}
size_t IndexOf(const Journal& journal, const std::string& entry) {
  return std::find(journal.begin(), journal.end(), entry) - journal.begin();
}
bool InFolder(const std::string& path, const std::string& folder) {
  return fs::path(path).parent_path() == fs::path(folder);
}
bool IsSafeCopy(const std::string& path) {
  return fs::path(path).parent_path().filename() == "undo" &&
         fs::path(path).filename().string().find("_") != std::string::npos;
}

class BatchTest : public DriverTest {
 protected:
  std::string data_ = temp_.File("data");
  std::string undo_list_ = temp_.File("undo/undo_list.txt");

  void SetUp() override {
    DriverTest::SetUp();
    for (int i = 0; i < kFiles; ++i) AddFile("data/" + Name(i), Before(i));
    SetFind("needle");
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  }
  static int32_t Replace() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }

  // The undo list's safe copy for each file.
  std::map<std::string, std::string> Listed() const {
    std::map<std::string, std::string> copies;
    std::istringstream lines(fs::exists(undo_list_) ? ReadFile(undo_list_) : "");
    for (std::string line; std::getline(lines, line);) {
      const size_t tab = line.find('\t');
      const size_t end = line.find('\t', tab + 1);
      copies[fs::path(line.substr(0, tab)).filename().string()] =
          line.substr(tab + 1, end - tab - 1);
    }
    return copies;
  }
  // Every file whole-old or whole-new, each new one with its listed copy
  // holding its old bytes; how many are new.
  int CheckEveryFileOldOrNewAndListed() {
    const auto listed = Listed();
    int changed = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string now = ReadFile(data_ + "/" + Name(i));
      if (now == Before(i)) continue;
      EXPECT_EQ(now, After(i)) << Name(i) << " is neither old nor new";
      ++changed;
      const auto copy = listed.find(Name(i));
      if (copy == listed.end()) {
        ADD_FAILURE() << Name(i) << " changed without a listed safe copy";
      } else {
        EXPECT_TRUE(SameBytes(ReadFile(copy->second), Before(i))) << "safe copy of " << Name(i);
      }
    }
    return changed;
  }
  // Undo, as the program started again runs it: every file as before.
  void UndoEverything() {
    const int records = ErrorRecordCount();
    ASSERT_EQ(api::ClearUndoList(), 1);
    ASSERT_GE(api::GetUndoList(), 0);
    ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
    EXPECT_EQ(api::Undo(), 0);
    for (int i = 0; i < kFiles; ++i) {
      EXPECT_TRUE(SameBytes(ReadFile(data_ + "/" + Name(i)), Before(i))) << Name(i) << " after Undo";
    }
    EXPECT_EQ(ErrorRecordCount(), records) << ErrorLogText();
  }
};

class KilledBatch : public BatchTest, public ::testing::WithParamInterface<KillPoint> {
 protected:
  // The fsyncs and renames of a whole run over a fixture like this one.
  Journal WholeRun() {
    FailingFileOps ops;
    {
      writers::ScopedFlushThreads flushes(kFlushThreads);
      platform::ScopedFileOps installed(ops);
      EXPECT_EQ(Replace(), 2 * kFiles);
    }
    EXPECT_EQ(CheckEveryFileOldOrNewAndListed(), kFiles);
    return ops.journal();
  }
};

TEST_P(KilledBatch, LeavesEveryFileOldOrNewWithItsCopyAndUndoGivesAllBack) {
  const Journal journal = WholeRun();
  const int nth = GetParam().nth(journal, data_);
  ASSERT_GT(nth, 0);
  TearDown();
  fs::remove_all(data_);
  fs::remove_all(temp_.File("undo"));
  SetUp();

  ASSERT_TRUE(KilledPartWay(GetParam().kind, nth, [] {
    writers::ScopedFlushThreads flushes(kFlushThreads);
    Replace();
  })) << "the run ended before the kill";
  std::printf("  %d of %d files replaced before the kill\n", CheckEveryFileOldOrNewAndListed(),
              kFiles);
  UndoEverything();
}

const auto kFirstCopyNamed = [](const Journal& j, const std::string&) {
  return NthCall(j, "rename ", IsSafeCopy);
};
const auto kFirstNewContent = [](const Journal& j, const std::string& data) {
  return NthCall(j, "rename ", [&](const std::string& p) { return InFolder(p, data); });
};
const auto kFirstFolderFlush = [](const Journal& j, const std::string& data) {
  return NthCall(j, "fsync ", [&](const std::string& p) { return p == data; });
};

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledBatch,
    ::testing::Values(
        KillPoint{"while_the_first_batch_is_flushed", Call::Fsync,
                  [](const Journal& j, const std::string& data) {
                    return NthCall(j, "fsync ", [&](const std::string& p) {
                      return InFolder(p, data);
                    }, 0, 5);
                  }},
        KillPoint{"flushed_before_any_copy_is_named", Call::Rename, kFirstCopyNamed},
        KillPoint{"copies_named_before_the_undo_list_is_flushed", Call::Fsync,
                  [](const Journal& j, const std::string&) {
                    return NthCall(j, "fsync ", [](const std::string& p) {
                      return fs::path(p).filename() == "undo_list.txt";
                    });
                  }},
        KillPoint{"listed_before_the_first_new_content_is_renamed", Call::Rename,
                  kFirstNewContent},
        KillPoint{"halfway_through_the_first_batch_s_renames", Call::Rename,
                  [](const Journal& j, const std::string& data) {
                    return kFirstNewContent(j, data) + 16;
                  }},
        KillPoint{"renamed_before_the_folder_is_flushed", Call::Fsync, kFirstFolderFlush},
        KillPoint{"while_the_second_batch_is_flushed", Call::Fsync,
                  [](const Journal& j, const std::string& data) {
                    const size_t after = IndexOf(j, "fsync " + data);
                    return NthCall(j, "fsync ", [&](const std::string& p) {
                      return InFolder(p, data);
                    }, after, 2);
                  }},
        KillPoint{"before_the_last_renames", Call::Rename,
                  [](const Journal& j, const std::string& data) {
                    return NthCall(j, "rename ", [&](const std::string& p) {
                      return p == data + "/" + Name(kFiles - 2);
                    });
                  }}),
    [](const auto& info) { return std::string(info.param.label); });

// A run killed between a copy's line and its name: the next run and its
// Undo leave the undo folder holding nothing but the list, and an Undo run
// straight after the kill tells of nothing, since no file was touched.
struct CopyKill {
  const char* label;
  Call call;
  const char* on;  // the path the killed call is on
};
void PrintTo(const CopyKill& kill, std::ostream* os) { *os << kill.label; }

class KilledBetweenACopyAndItsLine : public BatchTest,
                                     public ::testing::WithParamInterface<CopyKill> {
 protected:
  void KillTheRun() {
    ASSERT_TRUE(KilledPartWay(GetParam().call, 1, [] {
      writers::ScopedFlushThreads flushes(kFlushThreads);
      Replace();
    }, GetParam().on)) << "the run ended before the kill";
    EXPECT_EQ(CheckEveryFileOldOrNewAndListed(), 0);
  }
  std::vector<std::string> UndoFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(undo_list_).parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(KilledBetweenACopyAndItsLine, LeavesNoCopyBehind) {
  KillTheRun();
  UndoEverything();
  {
    writers::ScopedFlushThreads flushes(kFlushThreads);
    EXPECT_EQ(Replace(), 2 * kFiles);
  }
  UndoEverything();
  EXPECT_EQ(UndoFolder(), std::vector<std::string>{"undo_list.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledBetweenACopyAndItsLine,
    ::testing::Values(CopyKill{"at_the_first_line", Call::Write, "undo_list.txt"},
                      CopyKill{"at_the_first_copy_s_name", Call::Rename, ".txt_0"}),
    [](const auto& info) { return std::string(info.param.label); });

// A flush that fails fails the files it was to make durable, each left as
// it was and told as failed, and no other file.
class FailedBatchFlush : public BatchTest {};

TEST_F(FailedBatchFlush, OneFileFlushFailsThatFileAlone) {
  FailingFileOps ops;
  ops.FailNth(Call::Fsync, 3);  // one of the first batch's temporaries or copies
  {
    writers::ScopedFlushThreads flushes(kFlushThreads);
    platform::ScopedFileOps installed(ops);
    EXPECT_EQ(Replace(), 2 * (kFiles - 1));
  }
  const auto errors = ListOf(TV_ERROR_LIST);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(ListOf(TV_RESULT_LIST).size(), static_cast<size_t>(kFiles - 1));
  EXPECT_EQ(CheckEveryFileOldOrNewAndListed(), kFiles - 1);
  const std::string failed = errors.front().first;
  EXPECT_FALSE(Listed().contains(failed)) << "a file left unchanged keeps no copy";
  UndoEverything();
}

TEST_F(FailedBatchFlush, TheUndoListFlushFailsItsBatchAlone) {
  FailingFileOps ops;
  ops.FailFsyncOf(undo_list_, EIO);  // the first batch's lines
  {
    writers::ScopedFlushThreads flushes(kFlushThreads);
    platform::ScopedFileOps installed(ops);
    Replace();
  }
  const auto errors = ListOf(TV_ERROR_LIST);
  ASSERT_FALSE(errors.empty());
  // The files of the first batch, from the first file on, and none after.
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].first, Name(i));
  EXPECT_LT(errors.size(), static_cast<size_t>(kFiles));
  EXPECT_EQ(CheckEveryFileOldOrNewAndListed(), kFiles - static_cast<int>(errors.size()));
  EXPECT_EQ(Listed().size(), kFiles - errors.size());
}

// Under a low limit of open files, fewer files wait to be committed
// together: the run needs no more descriptors than the limit leaves.
TEST_F(FailedBatchFlush, ALowLimitOfOpenFilesCommitsSoonerAndFailsNoFile) {
  size_t open = 0;
  for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd")) ++open;
  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  struct rlimit low = previous;
  low.rlim_cur = open + kFiles;  // fewer than three for each of the files
  int32_t answer = 0;
  {
    writers::ScopedFlushThreads flushes(kFlushThreads);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    answer = Replace();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &previous), 0);
  }
  EXPECT_EQ(answer, 2 * kFiles) << ErrorLogText();
  EXPECT_EQ(CheckEveryFileOldOrNewAndListed(), kFiles);
}

// Where matches are sparse, files with no match queue by the thousand
// behind each rewritten one: they are told in file order, and a batch that
// fills slowly is committed without waiting to be full, so the host hears
// of files as the run goes.
class SparseMatches : public DriverTest {};

TEST_F(SparseMatches, FilesAreToldInOrderAndSoon) {
  constexpr int kMany = 6000;
  constexpr int kEvery = 500;  // 12 files with a match, fewer than a batch
  for (int i = 0; i < kMany; ++i) {
    AddFile("data/" + Name(i), i % kEvery == 0 ? "a needle" : "nothing");
  }
  SetFind("needle");
  ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  ItemList& found = *FindList(TV_RESULT_LIST);
  ItemList& not_found = *FindList(TV_NO_MATCH_LIST);
  size_t loads = 0;
  size_t infos_seen = 0;
  size_t told_at_last_load = 0;
  host().inside_callback = [&] {
    const auto& infos = host().infos;
    if (infos.size() == infos_seen) return;
    infos_seen = infos.size();
    if (!infos.back().starts_with(u"Now loading file ")) return;
    if (++loads == kMany) told_at_last_load = found.Count() + not_found.Count();
  };
  int32_t answer = 0;
  {
    writers::ScopedFlushThreads flushes(kFlushThreads);
    answer = api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  }
  host().inside_callback = nullptr;
  EXPECT_EQ(answer, kMany / kEvery);
  // How soon depends on how fast the disk commits; however slow, files
  // wait to be told in bounded numbers, so by the last load the host has
  // heard of many.
  EXPECT_GE(told_at_last_load, static_cast<size_t>(kMany / 4))
      << "the host heard of files only at the end";
  const auto found_list = ListOf(TV_RESULT_LIST);
  const auto not_found_list = ListOf(TV_NO_MATCH_LIST);
  ASSERT_EQ(found_list.size(), static_cast<size_t>(kMany / kEvery));
  ASSERT_EQ(not_found_list.size(), static_cast<size_t>(kMany - kMany / kEvery));
  for (size_t i = 0; i < found_list.size(); ++i) {
    EXPECT_EQ(found_list[i].first, Name(static_cast<int>(i) * kEvery));
  }
  size_t next = 0;
  for (int i = 0; i < kMany && next < not_found_list.size(); ++i) {
    if (i % kEvery != 0) {
      EXPECT_EQ(not_found_list[next++].first, Name(i));
    }
  }
}

}  // namespace
}  // namespace tenvik::testing
