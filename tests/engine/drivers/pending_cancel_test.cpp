// A Cancel the host holds as a run starts ends the run at the first poll
// that asks, whichever that is: nothing is changed, recorded or listed,
// and the run answers 0 (interrupted). Files of several load blocks make
// the load of the first file ask before anything else does; a load asked
// to stop used to be told as a file that could not be opened, and the run
// went on with the next file.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "files/file_path.h"
#include "lists/item_list.h"
#include "patterns/pattern_engine.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

// A load asks the host after every block of this many bytes.
constexpr size_t kLoadBlock = 50000;

struct PendingCancelCase {
  const char* run_name;
  size_t file_size;  // over a block the first load asks, else the scan list
  std::function<int32_t()> run;
};

// The run and the poll that meets the Cancel, from the file size.
std::string NameOf(const PendingCancelCase& c) {
  const char* poll = c.file_size > kLoadBlock ? "AtTheFirstLoad" : "BeforeTheFirstFile";
  return std::string(c.run_name) + poll;
}
void PrintTo(const PendingCancelCase& c, std::ostream* os) { *os << NameOf(c); }

class PendingCancel : public DriverTest, public ::testing::WithParamInterface<PendingCancelCase> {};

TEST_P(PendingCancel, EndsTheRunAtTheFirstPollThatAsks) {
  const std::string undo = temp_.File("undo/undo_list.txt");
  ASSERT_EQ(api::SetUndoFile(undo.c_str()), 1);
  const std::string content = std::string(GetParam().file_size, 'x') + " needle";
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i) files.push_back(AddFile("f" + std::to_string(i) + ".txt", content));
  SetFind("needle");
  AddPair("needle", "pin");
  // The first poll of every kind asks the host, which holds a Cancel.
  ItemList::throttle_counters().poll = 1000;
  FilePath::throttle_counters().poll_given = 1000;
  PatternEngine::throttle_counters().poll = 1000;
  host().interrupt_answers = {1};

  EXPECT_EQ(GetParam().run(), 0);
  EXPECT_EQ(host().interrupt_polls, 1);
  for (const std::string& file : files) EXPECT_TRUE(SameBytes(ReadFile(file), content)) << file;
  EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty());
  EXPECT_TRUE(ListOf(TV_ERROR_LIST).empty());
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

// The Cancel comes at the second poll, the first one the load of the first
// file makes after the scan list's: with the loads done ahead on worker
// threads, the replayed poll must stop the run the same way.
TEST_F(DriverTest, CancelAtTheFirstLoadsPollEndsAFindRun) {
  const std::string content = std::string(120000, 'x') + " needle";
  for (int i = 0; i < 3; ++i) AddFile("f" + std::to_string(i) + ".txt", content);
  SetFind("needle");
  ItemList::throttle_counters().poll = 1000;
  FilePath::throttle_counters().poll_given = 1000;
  PatternEngine::throttle_counters().poll = 1000;
  host().interrupt_answers = {0, 1};

  EXPECT_EQ(api::FindBlock(1, 0, 0, "", 0, 0), 0);
  EXPECT_EQ(host().interrupt_polls, 2);
  EXPECT_TRUE(ListOf(TV_RESULT_LIST).empty());
  EXPECT_TRUE(ListOf(TV_ERROR_LIST).empty());
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();
}

int32_t FindBlock() { return api::FindBlock(1, 0, 0, "", 0, 0); }
int32_t ReplaceBlock() { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }
int32_t ReplaceString() { return api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0); }

constexpr size_t kSeveralBlocks = 120000;
constexpr size_t kFewBytes = 10;

INSTANTIATE_TEST_SUITE_P(
    Runs, PendingCancel,
    ::testing::Values(PendingCancelCase{"Find", kSeveralBlocks, FindBlock},
                      PendingCancelCase{"ReplaceBlock", kSeveralBlocks, ReplaceBlock},
                      PendingCancelCase{"ReplaceString", kSeveralBlocks, ReplaceString},
                      PendingCancelCase{"ReplaceBlock", kFewBytes, ReplaceBlock},
                      PendingCancelCase{"ReplaceString", kFewBytes, ReplaceString}),
    [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace tenvik::testing
