// A find run that only counts reads large files through a small window. Each
// row runs once with whole loads and once through a window, and both runs
// must give the same answer, result lists, records, and every callback in
// the same order (status texts, progress reports, polls). Tiny windows put
// their edges inside matches, at word edges and between CR and LF.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "api/exports.h"
#include "driver_fixture.h"
#include "drivers/counting_stream.h"
#include "platform/file_ops.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/worker_threads_env.h"

namespace tenvik::testing {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// `text` repeated until the content holds at least `size` bytes, then `tail`.
std::string Repeat(const std::string& text, size_t size, const std::string& tail = "") {
  std::string content;
  while (content.size() < size) content += text;
  return content + tail;
}

const std::string kMixed =
    "needle, needleneedle xneedle needle_ NEEDLE\r\nneedle\tNeedle9 (needle)\r\n";

struct Pair {
  std::string find;
  bool selected = true;
};

struct CountingCase {
  const char* label;
  std::vector<std::string> files;  // contents, in scan-list order
  std::vector<Pair> pairs;         // FindString; none: FindBlock with the first file's needle
  size_t window = 7;
  bool case_sensitive = true;
  bool whole_word = false;
  bool text_check = false;
  bool expression = false;
  const char* block_find = nullptr;  // FindBlock's pattern
  const char* exclusion = nullptr;
  bool streams = true;  // at least one file comes through the window
};

struct Outcome {
  int32_t answer = 0;
  Entries results, no_match, errors;
  std::string trace;    // every callback in order
  std::string records;  // the error log without its time stamps
  int polls = 0;
};

void PrintTo(const CountingCase& c, std::ostream* out) { *out << c.label; }

class CountingReads : public DriverTest, public ::testing::WithParamInterface<CountingCase> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    saved_ = drivers::CountingReadSettings();
  }
  void TearDown() override {
    drivers::CountingReadSettings() = saved_;
    DriverTest::TearDown();
  }

  void Prepare(const CountingCase& c) {
    for (size_t i = 0; i < c.files.size(); ++i) AddFile("f" + std::to_string(i) + ".txt", c.files[i]);
    for (const Pair& pair : c.pairs) AddPair(pair.find.c_str(), "", pair.selected);
    if (c.block_find != nullptr) SetFind(c.block_find);
    if (c.exclusion != nullptr) SetExclusion(c.exclusion);
  }

  // Runs the row's driver with the reads as given, the host answering the
  // polls with `answers`.
  Outcome Run(const CountingCase& c, bool through_window, std::deque<int32_t> answers = {}) {
    drivers::CountingReadSettings().enabled = through_window;
    drivers::CountingReadSettings().window = c.window;
    ResetAllThrottleCounters();
    host().Reset();
    host().interrupt_answers = std::move(answers);
    std::ostringstream trace;
    size_t infos = 0, reports = 0;
    host().inside_callback = [&] {
      HostRecorder& h = host();
      if (h.infos.size() > infos) {
        trace << "info " << ToUtf8(h.infos[infos++]) << "\n";
      } else if (h.reports.size() > reports) {
        const ProgressRecord& r = h.reports[reports++];
        trace << "progress " << r.current << "/" << r.total << " " << r.percent << "%\n";
      } else {
        trace << "poll\n";
        if (on_poll_) on_poll_();
      }
    };
    std::remove(error_file_.c_str());
    Outcome out;
    const int32_t cs = c.case_sensitive, ww = c.whole_word, tc = c.text_check;
    out.answer = c.pairs.empty() ? api::FindBlock(cs, ww, tc, "", 0, 0)
                                 : api::FindString(cs, ww, tc, "", c.expression, 0, 0, 0);
    host().inside_callback = nullptr;
    out.results = ListOf(TV_RESULT_LIST);
    out.no_match = ListOf(TV_NO_MATCH_LIST);
    out.errors = ListOf(TV_ERROR_LIST);
    out.trace = trace.str();
    out.records = ErrorRecordLines();
    out.polls = host().interrupt_polls;
    return out;
  }

  // Both runs, compared; answers the whole-load run's outcome.
  Outcome ExpectSame(const CountingCase& c, const std::deque<int32_t>& answers = {}) {
    Outcome whole = Run(c, false, answers);
    const uint64_t streamed_before = drivers::FilesCountedWhileRead();
    const Outcome windowed = Run(c, true, answers);
    const bool streamed = drivers::FilesCountedWhileRead() > streamed_before;
    EXPECT_EQ(streamed, c.streams);
    ExpectAlike(windowed, whole);
    return whole;
  }

  // Everything the host sees of a run read through the window is what it
  // sees of the run with whole loads.
  static void ExpectAlike(const Outcome& windowed, const Outcome& whole) {
    EXPECT_EQ(windowed.answer, whole.answer);
    EXPECT_EQ(windowed.results, whole.results);
    EXPECT_EQ(windowed.no_match, whole.no_match);
    EXPECT_EQ(windowed.errors, whole.errors);
    EXPECT_EQ(windowed.records, whole.records);
    EXPECT_EQ(windowed.polls, whole.polls);
    EXPECT_EQ(windowed.trace, whole.trace);
  }

  drivers::CountingReads saved_;
  // The window is how the calling thread reads; workers searching ahead
  // load their files whole.
  WorkerThreads workers_{0};
  std::function<void()> on_poll_;  // runs at every poll the host sees
};

TEST_P(CountingReads, GiveWhatWholeLoadsGive) {
  const CountingCase& c = GetParam();
  Prepare(c);
  const Outcome whole = ExpectSame(c);
  EXPECT_GT(whole.polls, 0);
}

// An interruption at the first poll, in the middle, at the last one and
// after it: during the load and during the search.
TEST_P(CountingReads, StopWhereWholeLoadsStop) {
  const CountingCase& c = GetParam();
  Prepare(c);
  const int polls = Run(c, false).polls;
  for (int stop_at : {1, polls / 2, polls - 1, polls}) {
    if (stop_at < 1) continue;
    std::deque<int32_t> answers(static_cast<size_t>(stop_at - 1), 0);
    answers.push_back(1);
    SCOPED_TRACE("stopped at poll " + std::to_string(stop_at) + " of " + std::to_string(polls));
    ExpectSame(c, answers);
  }
}

const std::string kDense = Repeat("a", 130'000);
const std::string kLong = "a needle that is longer than the window";

INSTANTIATE_TEST_SUITE_P(
    Rows, CountingReads,
    ::testing::Values(
        CountingCase{"edges_inside_matches", {Repeat(kMixed, 120'000)}, {{"needle"}}, 7},
        CountingCase{"edges_every_13", {Repeat(kMixed, 120'000)}, {{"needle"}}, 13},
        CountingCase{"case_blind", {Repeat(kMixed, 120'000)}, {{"NeEdLe"}}, 5, false},
        CountingCase{"whole_word_edges", {Repeat(kMixed, 120'000, "needle")}, {{"needle"}}, 6,
                     true, true},
        CountingCase{"whole_word_case_blind", {Repeat(kMixed, 120'000, "xneedle")},
                     {{"NEEDLE"}}, 7, false, true},
        CountingCase{"cr_lf_needle", {Repeat(kMixed, 110'000, "\r")}, {{"\r\n"}}, 1},
        CountingCase{"one_byte_needle", {Repeat(kMixed, 110'000)}, {{"\r"}}, 3},
        CountingCase{"needle_longer_than_window",
                     {Repeat(kLong + " " + kLong.substr(0, 20) + "\n", 150'000, kLong)},
                     {{kLong}}, 7},
        CountingCase{"dense_overlapping", {kDense}, {{"aa"}}, 7},
        CountingCase{"dense_one_byte_at_end", {kDense}, {{"a"}}, 64},
        CountingCase{"dense_one_byte_case_blind", {kDense}, {{"A"}}, 64, false},
        CountingCase{"dense_two_bytes_whole_word", {Repeat("ab ", 50'000)}, {{"ab"}}, 29, true,
                     true},
        CountingCase{"several_pairs_in_order",
                     {Repeat(kMixed, 120'000), "needle needle", Repeat(kMixed, 60'000)},
                     {{"needle"}, {"NEEDLE", false}, {"\r\nneedle"}, {"Needle9"}}, 11},
        CountingCase{"default_window", {Repeat(kMixed, 700'000)}, {{"needle"}}, size_t{1} << 18},
        CountingCase{"text_check_refuses_late", {Repeat(kMixed, 200'000, "x\x01y needle")},
                     {{"needle"}}, 7, true, false, true},
        CountingCase{"text_check_passes", {Repeat(kMixed, 90'000)}, {{"needle"}}, 9, true,
                     false, true},
        CountingCase{"find_block_literal", {Repeat(kMixed, 100'000)}, {}, 7, true, true, false,
                     false, "needle"},
        CountingCase{"small_files_load_whole", {"needle", "", Repeat(kMixed, 60'000)},
                     {{"needle"}}, size_t{1} << 18, true, false, false, false, nullptr, nullptr,
                     false},
        CountingCase{"expression_loads_whole", {Repeat(kMixed, 60'000)}, {{"need?le"}}, 7,
                     true, false, false, true, nullptr, nullptr, false},
        CountingCase{"expression_of_one_literal", {Repeat(kMixed, 60'000)}, {{"needle"}}, 7,
                     true, false, false, true},
        CountingCase{"exclusion_loads_whole", {Repeat(kMixed, 60'000)}, {}, 7, true, false,
                     false, false, "needle", "xneedle", false},
        CountingCase{"pair_without_find_text_stops", {Repeat(kMixed, 60'000)},
                     {{"needle"}, {""}, {"x"}}, 7}),
    [](const ::testing::TestParamInfo<CountingCase>& info) { return info.param.label; });

class CountingReadFailures : public CountingReads {
 protected:
  CountingCase Large() {
    return CountingCase{"large", {Repeat(kMixed, 700'000), Repeat(kMixed, 300'000)},
                        {{"needle"}}, size_t{1} << 18};
  }
};

// With the usual window the reads are those of a whole load, so a read that
// fails fails both the same way.
TEST_F(CountingReadFailures, AFailedReadIsRecordedAsInAWholeLoad) {
  const CountingCase c = Large();
  Prepare(c);
  for (int nth : {1, 2, 4, 5}) {
    SCOPED_TRACE("read " + std::to_string(nth) + " fails");
    FailingFileOps ops;
    platform::ScopedFileOps scope(ops);
    ops.FailNth(FailingFileOps::Call::Read, nth, EIO);
    const Outcome whole = Run(c, false);
    ops.FailNth(FailingFileOps::Call::Read, 0);
    const int reads = ops.Calls(FailingFileOps::Call::Read);
    ops.FailNth(FailingFileOps::Call::Read, reads + nth, EIO);
    const Outcome windowed = Run(c, true);
    EXPECT_EQ(ops.Calls(FailingFileOps::Call::Read), 2 * reads);
    ExpectAlike(windowed, whole);
  }
}

// A file that shrinks while it is read is refused; one that grows is read
// to the size it had when opened. Both as in a whole load.
TEST_F(CountingReadFailures, AFileChangingSizeWhileReadIsTreatedAsInAWholeLoad) {
  const CountingCase c = Large();
  const std::string& content = c.files[0];
  Prepare(c);
  const std::string path = temp_.File("f0.txt");
  for (const size_t new_size : {size_t{100}, size_t{900'000}}) {
    SCOPED_TRACE("size changed to " + std::to_string(new_size));
    auto run = [&](bool through_window) {
      temp_.Write("f0.txt", content);
      bool changed = false;
      on_poll_ = [&] {
        if (changed) return;
        changed = true;
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(new_size)), 0);
      };
      Outcome out = Run(c, through_window);
      on_poll_ = nullptr;
      return out;
    };
    const Outcome whole = run(false);
    const Outcome windowed = run(true);
    EXPECT_EQ(whole.errors.size(), new_size < content.size() ? 1u : 0u);
    ExpectAlike(windowed, whole);
  }
}

// The host selects the pair it left out and leaves out two others at a poll
// in the middle of a file: the searches counted as the file was read no
// longer fit the pairs, and the file is searched as a whole load searches it.
TEST_F(CountingReadFailures, PairsTheHostChangesWhileAFileIsReadAreSearchedAsInAWholeLoad) {
  const CountingCase c{"pairs_changed",
                       {Repeat(kMixed, 120'000), Repeat(kMixed, 60'000, "\r\nneedle")},
                       {{"needle"}, {"NEEDLE", false}, {"\r\nneedle"}, {"Needle9"}},
                       11};
  Prepare(c);
  ItemList& pairs = *engine().string_pair_list;
  const int polls = Run(c, false).polls;
  for (const int change_at : {polls / 5, polls / 2, polls * 4 / 5}) {
    SCOPED_TRACE("pairs changed at poll " + std::to_string(change_at) + " of " +
                 std::to_string(polls));
    auto run = [&](bool through_window) {
      int seen = 0;
      on_poll_ = [&] {
        if (++seen != change_at) return;
        pairs.GetAt(1)->state = 1;
        pairs.GetAt(0)->state = 0;
        pairs.GetAt(2)->state = 0;
      };
      Outcome out = Run(c, through_window);
      on_poll_ = nullptr;
      for (uint32_t i = 0; i < pairs.Count(); ++i) pairs.GetAt(i)->state = c.pairs[i].selected;
      return out;
    };
    const Outcome whole = run(false);
    const Outcome windowed = run(true);
    EXPECT_GT(whole.answer, 0);
    ExpectAlike(windowed, whole);
  }
}

}  // namespace
}  // namespace tenvik::testing
