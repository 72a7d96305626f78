// A replace run that overlaps the flushes of its files tells the host
// exactly what a run that flushes them one after the other tells: the
// answer, the result lists or result file, the status texts, the polls and
// progress reports, the records, the undo list and every file's bytes.
// Each case runs twice, without and with overlap, from the same fixture.
// One difference is known: a safe copy that fails at its flush (or its
// rename, or its line's) is found out after the file was rewritten into its
// temporary, so the host has seen that file's "Now replacing" status and
// progress, though the file is told, recorded and left exactly as before.
// And files flushing together share the flushes of their undo lines: when
// such a flush fails, it fails each file whose line it was to make durable,
// the first and maybe some after it, each told, recorded and left as the
// first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>

#include "api/exports.h"
#include "driver_fixture.h"
#include "lists/item_list.h"
#include "support/failing_file_ops.h"
#include "writers/flush_pool.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

enum class Case {
  kBlockWithUndo,        // mixed files: no match, empty, missing, hard link, duplicate, link
  kStringPairsWithUndo,  // the second pair finds what the first wrote
  kCaseChangeListForm,   // list file in, result file out, undo off
  kFailedRenames,        // the second and fifth renames fail
  kUndoFolderNotFlushed, // the first file's safe copy fails at its last flush
  kCancelBetweenFiles,   // the host stops the run at the scan list's second poll
};

const char* NameOf(Case c) {
  static const char* const kNames[] = {"BlockWithUndo",       "StringPairsWithUndo",
                                       "CaseChangeListForm",  "FailedRenames",
                                       "UndoFolderNotFlushed", "CancelBetweenFiles"};
  return kNames[static_cast<int>(c)];
}
void PrintTo(Case c, std::ostream* os) { *os << NameOf(c); }

struct Seen {
  int32_t answer = 0;
  Entries results, no_match, errors;
  std::string status;
  int polls = 0;
  size_t reports = 0;
  std::string records;
  std::string undo_list;
  std::string result_file;
  std::map<std::string, std::string> files;  // every file left in the data folder
};

// The undo list without the times of its lines.
std::string UndoOf(const std::string& list) {
  std::istringstream lines(list);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    kept += line.substr(0, line.rfind('\t')) + "\n";
  }
  return kept;
}

class FlushOverlap : public DriverTest, public ::testing::WithParamInterface<Case> {
 protected:
  std::string data_ = temp_.File("data");
  std::string undo_list_ = temp_.File("undo/undo_list.txt");
  std::string list_file_ = temp_.File("files.sfl");
  std::string result_file_ = temp_.File("files.rlt");

  std::string Add(const std::string& name, const std::string& content) {
    return AddFile("data/" + name, content);
  }
  static std::string Text(int i, bool needle) {
    return "file " + std::to_string(i) + (needle ? " needle and needle" : " plain") + "\r\n";
  }

  int32_t Run(Case which) {
    switch (which) {
      case Case::kBlockWithUndo: {
        EXPECT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
        std::string first;
        for (int i = 0; i < 12; ++i) {
          const std::string path = Add("f" + std::to_string(i) + ".txt", Text(i, i % 3 != 1));
          if (i == 0) first = path;
        }
        Add("empty.txt", "");
        const std::string gone = Add("gone.txt", "needle");
        fs::remove(gone);
        fs::create_directories(temp_.File("links"));
        fs::create_hard_link(first, temp_.File("links/hard.txt"));  // rewritten in place
        AddFile("links/hard.txt", "");
        AddFile("data/f0.txt", Text(0, true));  // a duplicate entry, after its rewrite
        fs::create_symlink(data_ + "/f3.txt", data_ + "/link.txt");
        AddFile("data/link.txt", "");
        for (int i = 12; i < 20; ++i) Add("f" + std::to_string(i) + ".txt", Text(i, true));
        SetFind("needle");
        return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
      }
      case Case::kStringPairsWithUndo:
        EXPECT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
        for (int i = 0; i < 16; ++i) Add("s" + std::to_string(i) + ".txt", Text(i, i % 4 != 0));
        AddPair("needle", "pin");
        AddPair("pin and", "PIN or");
        return api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0);
      case Case::kCaseChangeListForm: {
        std::string list;
        for (int i = 0; i < 16; ++i) {
          list += temp_.Write("data/c" + std::to_string(i) + ".txt", Text(i, i % 2 == 0)) + "\r\n";
        }
        list += data_ + "/missing.txt\r\n";
        temp_.Write("files.sfl", list);
        SetFind("needle");
        return api::change_case_f(1, 0, 0, 0, 0, list_file_.c_str(), result_file_.c_str(), 1, 0);
      }
      case Case::kFailedRenames: {
        for (int i = 0; i < 10; ++i) Add("r" + std::to_string(i) + ".txt", Text(i, true));
        SetFind("needle");
        FailingFileOps ops;
        ops.FailNth(FailingFileOps::Call::Rename, 2, EIO);
        platform::ScopedFileOps installed(ops);
        const int32_t answer = api::ReplaceBlock("pin", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ops.FailNth(FailingFileOps::Call::Rename, 0);
        return answer;
      }
      case Case::kUndoFolderNotFlushed: {
        EXPECT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
        for (int i = 0; i < 10; ++i) Add("u" + std::to_string(i) + ".txt", Text(i, true));
        SetFind("needle");
        FailingFileOps ops;
        ops.FailFsyncOf(temp_.File("undo"), EIO, 2);  // after the run's mark
        platform::ScopedFileOps installed(ops);
        return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
      }
      case Case::kCancelBetweenFiles:
        EXPECT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
        for (int i = 0; i < 10; ++i) Add("x" + std::to_string(i) + ".txt", Text(i, true));
        SetFind("needle");
        ItemList::throttle_counters().poll = 95;  // the scan list asks at the sixth file
        host().interrupt_answers = {1};
        return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    }
    return -2;
  }

  Seen RunWith(int threads) {
    TearDown();
    fs::remove_all(data_);
    fs::remove_all(temp_.File("links"));
    fs::remove_all(temp_.File("undo"));
    fs::remove(error_file_);
    fs::remove(result_file_);
    SetUp();
    Seen seen;
    {
      writers::ScopedFlushThreads flushes(threads);
      seen.answer = Run(GetParam());
    }
    seen.results = ListOf(TV_RESULT_LIST);
    seen.no_match = ListOf(TV_NO_MATCH_LIST);
    seen.errors = ListOf(TV_ERROR_LIST);
    seen.status = StatusTexts();
    seen.polls = host().interrupt_polls;
    seen.reports = host().reports.size();
    seen.records = ErrorRecordLines();
    seen.undo_list = UndoOf(fs::exists(undo_list_) ? ReadFile(undo_list_) : "");
    seen.result_file = fs::exists(result_file_) ? ReadFile(result_file_) : "";
    for (const auto& entry : fs::directory_iterator(data_)) {
      seen.files[entry.path().filename().string()] =
          entry.is_regular_file() ? ReadFile(entry.path().string()) : "";
    }
    return seen;
  }
};

// What a run without overlap would have told had the `failed` first files
// u0, u1, ... all failed as u0 did: their lines shared the flush that failed.
Seen FailedAsTheFirst(Seen alone, size_t failed, const std::string& data) {
  const std::string first_records = alone.records;
  for (size_t i = 1; i < failed; ++i) {
    const std::string name = "u" + std::to_string(i) + ".txt";
    std::erase_if(alone.results, [&](const auto& entry) { return entry.first == name; });
    alone.errors.emplace_back(name, -1);
    alone.files[name] = "file " + std::to_string(i) + " needle and needle\r\n";
    const size_t line = alone.undo_list.find(data + "/" + name + "\t");
    if (line != std::string::npos) {
      alone.undo_list.erase(line, alone.undo_list.find('\n', line) + 1 - line);
    }
    std::string records = first_records;
    for (size_t at = records.find("/u0.txt"); at != std::string::npos;
         at = records.find("/u0.txt", at + 1)) {
      records.replace(at, 7, "/" + name);
    }
    alone.records += records;
    alone.answer -= 2;  // the matches replaced: two a file
  }
  return alone;
}

TEST_P(FlushOverlap, TellsWhatARunWithoutOverlapTells) {
  Seen alone = RunWith(0);
  const Seen overlapped = RunWith(8);
  // Every case changes some files and leaves something to tell.
  EXPECT_FALSE(alone.results.empty() && alone.result_file.empty());
  if (GetParam() == Case::kUndoFolderNotFlushed) {
    ASSERT_EQ(alone.errors, (Entries{{"u0.txt", -1}}));
    ASSERT_GE(overlapped.errors.size(), 1u);
    alone = FailedAsTheFirst(alone, overlapped.errors.size(), data_);
  }
  EXPECT_EQ(overlapped.answer, alone.answer);
  EXPECT_EQ(overlapped.results, alone.results);
  EXPECT_EQ(overlapped.no_match, alone.no_match);
  EXPECT_EQ(overlapped.errors, alone.errors);
  if (GetParam() == Case::kUndoFolderNotFlushed) {
    std::string status = overlapped.status;
    const std::string replacing = "Now replacing in file u0.txt\n";
    ASSERT_NE(status.find(replacing), std::string::npos);
    status.erase(status.find(replacing), replacing.size());
    EXPECT_EQ(status, alone.status);
    EXPECT_GT(overlapped.reports, alone.reports);
  } else {
    EXPECT_EQ(overlapped.status, alone.status);
    EXPECT_EQ(overlapped.reports, alone.reports);
  }
  EXPECT_EQ(overlapped.polls, alone.polls);
  EXPECT_EQ(overlapped.records, alone.records);
  EXPECT_EQ(overlapped.undo_list, alone.undo_list);
  EXPECT_EQ(overlapped.result_file, alone.result_file);
  EXPECT_EQ(overlapped.files, alone.files);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Cases, FlushOverlap,
                         ::testing::Values(Case::kBlockWithUndo, Case::kStringPairsWithUndo,
                                           Case::kCaseChangeListForm, Case::kFailedRenames,
                                           Case::kUndoFolderNotFlushed, Case::kCancelBetweenFiles),
                         CaseName);

}  // namespace
}  // namespace tenvik::testing
