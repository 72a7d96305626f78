// Find and report runs give the host the same calls, lists, records and
// reports whether worker threads load and search ahead or the calling
// thread does every file itself, also when the host cancels at any poll.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "api/exports.h"
#include "driver_fixture.h"
#include "files/file_item.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/worker_threads_env.h"

namespace tenvik::testing {
namespace {

struct AheadCase {
  const char* label;
  bool pairs = false;  // FindString over two pairs, else FindBlock
  bool report = false;
  bool exclusion = false;
  bool text_check = false;
  bool whole_word = false;
  bool list_form = false;  // the files from a list file, their lines into a result file
};

// Everything a run leaves the host to see.
struct Outcome {
  int32_t answer = 0;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, int>> found, not_found, failed;
  std::string records;  // the error log without its time stamps
  std::string report;
  std::string result;  // the result file of a list-form run
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "answer " << o.answer << ", " << o.calls.size() << " calls, records:\n" << o.records;
  return out;
}

class SearchAhead : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    std::string big;
    for (int i = 0; i < 300; ++i) big += std::string(997, 'x') + (i % 3 ? " needle" : " Needle");
    AddFile("a.txt", "x needle y needlen needle");
    AddFile("big.txt", big);  // several load blocks, hundreds of search polls
    AddFile("skipped.txt", "needle", false);
    AddFile("empty.txt", "");
    AddFile("binary.txt", "\x01 needle");
    std::string dense;
    for (int i = 0; i < 400; ++i) dense += "needle ";
    AddFile("dense.txt", dense);
    const std::string fifo = temp_.File("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    AddEntry(fifo);
    AddEntry(temp_.File("missing.txt"));
    AddFile("none.txt", "nothing to see");
    AddFile("last.txt", "needle at the end needle");
    report_ = temp_.File("run.rep");
    list_ = temp_.File("files.sfl");
    result_ = temp_.File("files.sfl.rlt");
  }

  // The files of a list-form run: every fixture file, once more in another
  // order, and lines that name no file it can search.
  void WriteOddListFile() {
    const auto at = [&](const char* name) { return temp_.File(name); };
    std::string lines;
    for (const char* name : {"a.txt", "big.txt", "skipped.txt", "empty.txt", "binary.txt",
                             "dense.txt", "fifo.txt", "missing.txt", "none.txt"}) {
      lines += at(name) + "\r\n";
    }
    lines += "\r\n\n";                                  // empty lines name no file
    lines += temp_.File("") + "\n";                      // a folder
    lines += "no/such/relative.txt\n";                   // relative, missing
    lines += at("a.txt") + std::string(1, '\0') + "x\n";  // cut by a NUL byte
    lines += std::string(5000, 'y') + "\n";              // longer than a line: read as two
    lines += at("dense.txt") + "\n" + at("big.txt") + "\r\n" + at("a.txt") + "\n";
    lines += at("last.txt");                              // no line end
    std::ofstream(list_, std::ios::binary | std::ios::trunc) << lines;
  }


  void Prepare(const AheadCase& c) {
    SetFind("needle");
    if (c.exclusion) SetExclusion("xxxxxxxxxxxxxxxx");
    if (c.pairs && engine().string_pair_list->Count() == 0) {
      AddPair("needle", "pin");
      AddPair("unused", "u", false);
      AddPair("x n", "y");
    }
  }

  // One run with `threads` workers, the host cancelling at its `cancel_at`th
  // poll; `inside` runs at the start of every callback.
  Outcome Run(const AheadCase& c, int threads, int cancel_at = 0,
              std::function<void()> inside = nullptr) {
    WorkerThreads workers(threads);
    host().Reset();
    host().inside_callback = std::move(inside);
    host().CancelAtPoll(cancel_at);
    ResetAllThrottleCounters();
    std::ofstream(error_file_, std::ios::trunc).close();
    std::remove(report_.c_str());
    std::remove(result_.c_str());
    const char* report = c.report ? report_.c_str() : "";
    Outcome o;
    if (c.list_form) {
      const char* list = list_.c_str();
      const char* result = result_.c_str();
      o.answer = c.pairs ? api::FindString_f(0, c.whole_word, c.text_check, report, 0, 0, 0, list,
                                             result, 0)
                         : api::FindBlock_f(0, c.whole_word, c.text_check, report, 0, list,
                                            result, 0);
    } else {
      o.answer = c.pairs ? api::FindString(0, c.whole_word, c.text_check, report, 0, 0, 0, 0)
                         : api::FindBlock(0, c.whole_word, c.text_check, report, 0, 0);
    }
    host().inside_callback = nullptr;
    o.calls = host().calls;
    o.found = ListOf(TV_RESULT_LIST);
    o.not_found = ListOf(TV_NO_MATCH_LIST);
    o.failed = ListOf(TV_ERROR_LIST);
    o.records = ErrorRecordLines();
    std::ifstream report_in(report_, std::ios::binary);
    o.report.assign(std::istreambuf_iterator<char>(report_in), {});
    std::ifstream result_in(result_, std::ios::binary);
    o.result.assign(std::istreambuf_iterator<char>(result_in), {});
    return o;
  }

  std::string report_;
  std::string list_;
  std::string result_;
};

const AheadCase kCases[] = {
    {"FindBlock"},
    {"FindBlockReport", false, true},
    {"FindBlockExclusionTextCheck", false, false, true, true},
    {"FindBlockWholeWordReport", false, true, false, false, true},
    {"FindString", true},
    {"FindStringReportExclusion", true, true, true},
    {"FindStringTextCheckReport", true, true, false, true},
    // Workers keep no content: the byte the text check stops at comes from them.
    {"FindStringTextCheck", true, false, false, true},
    {"FindBlockListForm", false, false, false, false, false, true},
    {"FindBlockListFormReportExclusionTextCheck", false, true, true, true, false, true},
    {"FindStringListForm", true, false, false, false, false, true},
    {"FindStringListFormReportTextCheckWholeWord", true, true, false, true, true, true},
};

TEST_F(SearchAhead, SameCallsListsRecordsAndReportsAsOneThread) {
  WriteOddListFile();
  for (const AheadCase& c : kCases) {
    SCOPED_TRACE(c.label);
    Prepare(c);
    const Outcome alone = Run(c, 0);
    EXPECT_GT(alone.answer, 0);
    EXPECT_FALSE(alone.calls.empty());
    if (c.list_form) {
      EXPECT_NE(alone.result.find(temp_.File("last.txt") + ", found"), std::string::npos)
          << alone.result;
      EXPECT_NE(alone.records.find("relative.txt"), std::string::npos) << alone.records;
    }
    for (int threads : {1, 3}) EXPECT_EQ(Run(c, threads), alone) << threads << " threads";
  }
}

TEST_F(SearchAhead, CancelEndsTheRunWhereOneThreadEndsIt) {
  WriteOddListFile();
  for (const AheadCase& c : kCases) {
    SCOPED_TRACE(c.label);
    Prepare(c);
    const std::vector<std::string> calls = Run(c, 0).calls;
    const auto polls = std::count(calls.begin(), calls.end(), "poll");
    ASSERT_GT(polls, 3);
    for (int at : {1, 2, 3, static_cast<int>(polls / 2), static_cast<int>(polls) - 1,
                   static_cast<int>(polls)}) {
      const Outcome alone = Run(c, 0, at);
      EXPECT_EQ(Run(c, 3, at), alone) << "cancelled at poll " << at;
    }
  }
}

TEST_F(SearchAhead, PairsTheHostSelectsDuringTheRunAreSearchedAsOnOneThread) {
  WriteOddListFile();
  for (const AheadCase& c : kCases) {
    if (!c.pairs) continue;
    SCOPED_TRACE(c.label);
    Prepare(c);
    ItemList& pairs = *engine().string_pair_list;
    const size_t calls = Run(c, 0).calls.size();
    // Halfway through, the host selects the pair it left out, then leaves
    // out the first.
    const auto run = [&](int threads) {
      size_t seen = 0;
      const Outcome outcome = Run(c, threads, 0, [&] {
        if (++seen != calls / 2) return;
        pairs.GetAt(1)->state = 1;
        pairs.GetAt(0)->state = 0;
      });
      pairs.GetAt(0)->state = 1;
      pairs.GetAt(1)->state = 0;
      return outcome;
    };
    const Outcome alone = run(0);
    EXPECT_EQ(run(3), alone);
  }
}

TEST_F(SearchAhead, AListFileTheHostRewritesDuringTheRunIsFollowedAsOnOneThread) {
  // More lines than one read of the list file holds, each naming a fixture
  // file through a padded path; halfway through the run the host writes
  // other lines in their place, so the workers' own reading of the list
  // file and the run's part ways.
  const auto lines = [&](std::initializer_list<const char*> names) {
    std::string text;
    for (int i = 0; text.size() < 150000; ++i) {
      const char* name = names.begin()[i % names.size()];
      text += temp_.File("");
      for (int pad = 0; pad < 300 + i % 100; ++pad) text += "./";
      text += name;
      text += i % 2 ? "\r\n" : "\n";
    }
    return text;
  };
  const std::string first = lines({"a.txt", "dense.txt", "none.txt", "last.txt"});
  const std::string second = lines({"last.txt", "missing.txt", "a.txt", "binary.txt", "dense.txt"});
  for (const AheadCase& c : {AheadCase{"FindBlockListForm", false, false, false, true, false, true},
                             AheadCase{"FindStringListFormReport", true, true, false, false,
                                       false, true}}) {
    SCOPED_TRACE(c.label);
    Prepare(c);
    std::ofstream(list_, std::ios::binary | std::ios::trunc) << first;
    const size_t calls = Run(c, 0).calls.size();
    const auto run = [&](int threads) {
      std::ofstream(list_, std::ios::binary | std::ios::trunc) << first;
      size_t seen = 0;
      return Run(c, threads, 0, [&] {
        if (++seen == calls / 3) std::ofstream(list_, std::ios::binary | std::ios::trunc) << second;
      });
    };
    const Outcome alone = run(0);
    EXPECT_GT(alone.answer, 0);
    EXPECT_EQ(run(3), alone);
  }
}

TEST_F(SearchAhead, LargeFilesListedWithoutTheirSizeFillTheWindowAndTheRunEnds) {
  // Seven sparse files of 20 MB, more than the window's 64 MB holds, each
  // with the needle at its end; a report keeps their content for the run.
  engine().scan_finder->Clear();
  for (int i = 0; i < 7; ++i) {
    const std::string path = temp_.File("large" + std::to_string(i) + ".txt");
    {
      std::ofstream file(path, std::ios::binary);
      file.seekp((20 << 20) - 7);
      file << " needle";
    }
    AddEntry(path);
  }
  const AheadCase c{"FindBlockReport", false, true};
  Prepare(c);
  const Outcome alone = Run(c, 0);
  EXPECT_EQ(alone.found.size(), 7u);
  EXPECT_EQ(Run(c, 3), alone);
}

TEST_F(SearchAhead, TestFileOperationsKeepTheRunOnOneThread) {
  // A failure put on the Nth call stays on the file the test meant.
  AheadCase c{"FindBlock"};
  Prepare(c);
  const auto run = [&](int threads) {
    FailingFileOps ops;
    platform::ScopedFileOps installed(ops);
    ops.FailNth(FailingFileOps::Call::Open, 2);
    return Run(c, threads);
  };
  const Outcome alone = run(0);
  EXPECT_EQ(run(3), alone);
  ASSERT_FALSE(alone.failed.empty());
  EXPECT_EQ(alone.failed.front().first, "big.txt");
}

}  // namespace
}  // namespace tenvik::testing
