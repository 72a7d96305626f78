// Replace runs search the files ahead on worker threads and take from them
// only the files they leave as they are; every file they rewrite they read
// again themselves. Whatever the threads, the host sees the same calls,
// lists and records, and the files, the undo list and its safe copies end
// the same, also when the host cancels at any poll and when one file is
// reached twice (the same path again, a hard link, a symbolic link).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "api/exports.h"
#include "driver_fixture.h"
#include "files/file_item.h"
#include "state/engine.h"
#include "support/worker_threads_env.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

enum class Driver { kString, kStringList, kStringNumbered, kBlock, kCaseChange };

struct ReplaceCase {
  const char* label;
  Driver driver = Driver::kString;
  bool undo = false;
  bool text_check = false;
  bool whole_word = false;
  bool exclusion = false;
};

// Everything a run leaves the host and the disk to see.
struct Outcome {
  int32_t answer = 0;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, int>> found, not_found, failed;
  std::string records;  // the error log without its time stamps
  std::map<std::string, std::string> files;  // the tree's and the undo folder's, by relative name
  std::string result;                        // the result file of a list-form run
};

// A file's content as two runs compare it: short ones whole, an undo list
// without the times of its lines, long ones by their size and a hash.
std::string Shown(const std::string& content) {
  if (content.size() > 200) {
    return std::to_string(content.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>()(content));
  }
  return content;
}

std::string WithoutTimes(const std::string& undo_list) {
  std::string lines;
  std::istringstream in(undo_list);
  for (std::string line; std::getline(in, line);) lines += line.substr(0, line.rfind('\t')) + "\n";
  return lines;
}

// Field by field, so that a failure says where two runs part.
void ExpectSame(const Outcome& run, const Outcome& alone) {
  EXPECT_EQ(run.answer, alone.answer);
  const auto [differs, _] = std::mismatch(run.calls.begin(), run.calls.end(), alone.calls.begin(),
                                          alone.calls.end());
  const size_t at = static_cast<size_t>(differs - run.calls.begin());
  EXPECT_EQ(run.calls, alone.calls) << "first differing call " << at << " of " << run.calls.size()
                                    << " (one thread made " << alone.calls.size() << ")";
  EXPECT_EQ(run.found, alone.found);
  EXPECT_EQ(run.not_found, alone.not_found);
  EXPECT_EQ(run.failed, alone.failed);
  EXPECT_EQ(run.records, alone.records);
  EXPECT_EQ(run.files, alone.files);
  EXPECT_EQ(run.result, alone.result);
}

class ReplaceAhead : public DriverTest {
 protected:
  // The tree, made again before every run so that each run starts alike.
  void MakeTree() {
    fs::remove_all(tree_);
    fs::remove_all(undo_);
    fs::create_directories(tree_);
    fs::create_directories(undo_);
    engine().scan_finder->Clear();
    std::string big_none;
    std::string big;
    for (int i = 0; i < 300; ++i) {
      big_none += std::string(997, 'x') + " nothing";
      big += std::string(997, 'x') + (i % 3 ? " needle" : " Needle");
    }
    Add("a.txt", "x needle y");
    for (int i = 0; i < 6; ++i) Add("none" + std::to_string(i) + ".txt", "nothing to see");
    Add("big_none.txt", big_none);  // several load blocks, no match
    Add("big.txt", big);
    Add("empty.txt", "");
    Add("binary.txt", "\x01 needle");
    Add("binary_none.txt", "\x01 nothing");
    AddEntry(tree_ + "/missing.txt");
    // "pin" becomes "needle" here: its second visit finds what the first wrote.
    Add("turns.txt", "a pin b");
    Add("linked.txt", "linked needle");
    ASSERT_EQ(link((tree_ + "/linked.txt").c_str(), (tree_ + "/hard.txt").c_str()), 0);
    Add("target.txt", "target needle");
    fs::create_symlink(tree_ + "/target.txt", tree_ + "/symbolic.txt");
    Add("tail_none.txt", "nothing at the end");
    // Another program's files in the undo folder: never rewritten, with a
    // match or without, whichever thread read them.
    for (const auto& [name, content] : {std::pair{"kept_needle.txt", "x needle y"},
                                        std::pair{"kept_none.txt", "nothing to see"}}) {
      std::ofstream(undo_ + "/" + name, std::ios::binary) << content;
      AddEntry(undo_ + "/" + name);
    }
    // Reached once more, after the run rewrote them (or left them).
    for (const char* again : {"a.txt", "turns.txt", "none0.txt"}) AddEntry(tree_ + "/" + again);
    AddEntry(tree_ + "/hard.txt");
    AddEntry(tree_ + "/symbolic.txt");
    std::string list;
    for (size_t i = 0; i < engine().scan_finder->Count(); ++i) {
      list += std::string(engine().scan_finder->As<FileItem>(i)->path()) + "\r\n";
    }
    std::ofstream(list_, std::ios::binary | std::ios::trunc) << list;
  }

  void Add(const std::string& name, const std::string& content) {
    std::ofstream(tree_ + "/" + name, std::ios::binary) << content;
    AddEntry(tree_ + "/" + name);
  }


  void Prepare(const ReplaceCase& c) {
    ASSERT_EQ(api::SetUndoFile((undo_ + "/undo_list.txt").c_str()), 1);
    SetFind("needle");
    if (c.exclusion) SetExclusion("xxxxxxxxxxxxxxxx");
    engine().string_pair_list->Clear();
    AddPair("needle", "pin");
    AddPair("unused", "u", false);
    AddPair("pin", "needle");
  }

  int32_t Start(const ReplaceCase& c) {
    const int32_t undo = c.undo ? 1 : 0;
    const int32_t check = c.text_check ? 1 : 0;
    const int32_t word = c.whole_word ? 1 : 0;
    switch (c.driver) {
      case Driver::kString:
        return api::ReplaceString(0, word, check, 0, 0, 0, undo, 0);
      case Driver::kStringList:
        return api::ReplaceString_f(0, word, check, 0, 0, 0, undo, list_.c_str(),
                                    result_.c_str(), 0);
      case Driver::kStringNumbered:
        return api::ReplaceStringNbr(0, word, check, 0, 0, "#", 1, 1, 0, 0, undo, 0);
      case Driver::kBlock:
        return api::ReplaceBlock("pin", 0, word, check, 0, undo, 0, 0, 0, 0, 0, 0);
      case Driver::kCaseChange:
        return api::change_case_i(0, word, check, 0, undo, 1, 0);
    }
    return -2;
  }

  // One run with `threads` workers, the host cancelling at its `cancel_at`th poll.
  Outcome Run(const ReplaceCase& c, int threads, int cancel_at = 0) {
    MakeTree();
    WorkerThreads workers(threads);
    host().Reset();
    host().CancelAtPoll(cancel_at);
    ResetAllThrottleCounters();
    std::ofstream(error_file_, std::ios::trunc).close();
    std::remove(result_.c_str());
    Outcome o;
    o.answer = Start(c);
    o.calls = host().calls;
    o.found = ListOf(TV_RESULT_LIST);
    o.not_found = ListOf(TV_NO_MATCH_LIST);
    o.failed = ListOf(TV_ERROR_LIST);
    o.records = ErrorRecordLines();
    for (const std::string& folder : {tree_, undo_}) {
      if (!fs::exists(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        // The notes of what the run wrote name inodes and times: they differ from run to run.
        if (!entry.is_regular_file() || entry.path().extension() == ".changes") continue;
        o.files[fs::relative(entry.path(), temp_.path()).string()] = Shown(ReadFile(entry.path()));
      }
    }
    if (o.files.contains("undo/undo_list.txt")) {
      o.files["undo/undo_list.txt"] = WithoutTimes(ReadFile(undo_ + "/undo_list.txt"));
    }
    o.result = ReadFile(result_);
    return o;
  }

  std::string tree_ = temp_.File("tree");
  std::string undo_ = temp_.File("undo");
  std::string list_ = temp_.File("files.sfl");
  std::string result_ = temp_.File("files.sfl.rlt");
};

const ReplaceCase kCases[] = {
    {"String"},
    {"StringUndo", Driver::kString, true},
    {"StringTextCheckWholeWord", Driver::kString, false, true, true},
    {"StringUndoExclusion", Driver::kString, true, false, false, true},
    {"StringListFormUndo", Driver::kStringList, true},
    {"StringNumbered", Driver::kStringNumbered},
    {"Block", Driver::kBlock},
    {"BlockUndoTextCheck", Driver::kBlock, true, true},
    {"CaseChangeUndo", Driver::kCaseChange, true},
};

TEST_F(ReplaceAhead, SameCallsListsRecordsAndFilesAsOneThread) {
  for (const ReplaceCase& c : kCases) {
    SCOPED_TRACE(c.label);
    Prepare(c);
    const Outcome alone = Run(c, 0);
    EXPECT_GT(alone.answer, 0);
    EXPECT_NE(alone.files.at("tree/none0.txt"), "");
    if (c.driver == Driver::kString) {
      EXPECT_EQ(alone.files.at("tree/a.txt"), "x needle y") << "pin, then needle again";
      EXPECT_EQ(alone.files.at("tree/hard.txt"), alone.files.at("tree/linked.txt"));
    }
    if (c.undo) {
      EXPECT_TRUE(alone.files.contains("undo/undo_list.txt"));
    }
    EXPECT_EQ(alone.files.at("undo/kept_needle.txt"), "x needle y");
    for (int threads : {1, 3}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      ExpectSame(Run(c, threads), alone);
    }
  }
}

TEST_F(ReplaceAhead, CancelEndsTheRunWhereOneThreadEndsIt) {
  for (const ReplaceCase& c : kCases) {
    SCOPED_TRACE(c.label);
    Prepare(c);
    const std::vector<std::string> calls = Run(c, 0).calls;
    const auto polls = std::count(calls.begin(), calls.end(), "poll");
    ASSERT_GT(polls, 3);
    for (int at : {1, 2, 3, static_cast<int>(polls / 3), static_cast<int>(polls / 2),
                   static_cast<int>(polls) - 1, static_cast<int>(polls)}) {
      SCOPED_TRACE("cancelled at poll " + std::to_string(at));
      const Outcome alone = Run(c, 0, at);
      ExpectSame(Run(c, 3, at), alone);
    }
  }
}

}  // namespace
}  // namespace tenvik::testing
