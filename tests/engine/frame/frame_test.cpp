// The engine's lifecycle, the list registry and its refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "api/exports.h"
#include "api/guard.h"
#include "lists/item_list.h"
#include "state/engine.h"
#include "support/engine_fixture.h"

namespace tenvik {
namespace {

using testing::EngineTest;

class FrameTest : public EngineTest {};

constexpr const char* kGetListRecord =
    "  message  : \r\n"
    "  context  : Error retrieving list handler\r\n"
    "  module   : Main\r\n"
    "  routine  : get_list\r\n";

TEST_F(FrameTest, EveryListIdNamesAListOfItsKind) {
  const ItemKind kinds[] = {ItemKind::File,         ItemKind::File,  ItemKind::StringPair,
                            ItemKind::UndoEntry,    ItemKind::File,  ItemKind::Match,
                            ItemKind::File,         ItemKind::File,  ItemKind::ReplaceValue,
                            ItemKind::Match,        ItemKind::Match};
  for (int32_t id = 0; id < TV_LIST_COUNT; ++id) {
    ItemList* list = get_list(id);
    ASSERT_NE(list, nullptr) << id;
    EXPECT_EQ(list->kind(), kinds[id]) << id;
    EXPECT_EQ(api::GetCount(id, -1), 0) << id;
  }
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(FrameTest, UnknownListIdsAreRefusedWithOneRecord) {
  for (int32_t id : {11, -1}) {
    EXPECT_EQ(api::GetCount(id, -1), -1) << id;
    EXPECT_EQ(api::SetState(id, -1, 1), -1) << id;
  }
  EXPECT_EQ(ErrorRecordCount(), 4);
  EXPECT_NE(ErrorLogText().find(kGetListRecord), std::string::npos);
}

TEST_F(FrameTest, ClearOfAnUnknownListAnswersZeroWithTwoRecords) {
  EXPECT_EQ(api::Clear(11), 0);
  const std::string text = ErrorLogText();
  const size_t first = text.find(kGetListRecord);
  const size_t second = text.find(
      "  message  : The list pointer is NULL\r\n"
      "  context  : Getting list to clear\r\n"
      "  module   : Main\r\n"
      "  routine  : Clear\r\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_EQ(ErrorRecordCount(), 2);
}

TEST_F(FrameTest, SecondInitializeStartsFromEmptyLists) {
  get_list(TV_SCAN_LIST)->Append(new StringItem("x"));
  ASSERT_EQ(api::GetCount(TV_SCAN_LIST, -1), 1);
  ASSERT_EQ(api::Initialize(), 1);
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, -1), 0);
}

TEST_F(FrameTest, BeforeInitializeAndAfterTerminateEveryListIsRefused) {
  ASSERT_EQ(api::Terminate(), 1);
  EXPECT_FALSE(EngineExists());
  EXPECT_EQ(api::GetCount(TV_FOLDER_LIST, -1), -1);
  EXPECT_EQ(api::SetState(TV_SCAN_LIST, -1, 1), -1);
  EXPECT_EQ(api::Clear(TV_SCAN_LIST), 0);
  EXPECT_EQ(api::SetErrorFile(error_file_.c_str()), -1);
  EXPECT_EQ(ErrorRecordCount(), 0) << "no error log exists to write to";
}

TEST_F(FrameTest, TerminateThenInitializeKeepsTheCallbacks) {
  api::Terminate();
  api::Initialize();
  api::GetCount(TV_SCAN_LIST, -1);
  ASSERT_EQ(host().infos.size(), 1u);
  EXPECT_EQ(testing::ToUtf8(host().infos[0]), "Now counting entries");
}

TEST_F(FrameTest, GetCountModes) {
  ItemList* scan = get_list(TV_SCAN_LIST);
  for (int i = 0; i < 5; ++i) scan->Append(new StringItem("x"));
  EXPECT_EQ(api::SetState(TV_SCAN_LIST, 3, 1), 1);
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, -1), 5);
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, 0), 4);
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, 1), 1);
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, 2), -1);
  EXPECT_EQ(api::Clear(TV_SCAN_LIST), 1);
  EXPECT_EQ(api::GetCount(TV_SCAN_LIST, -1), 0);
}

TEST_F(FrameTest, ListOfAnotherKindIsRefused) {
  EXPECT_NE(get_list_of(TV_SCAN_LIST, ItemKind::File), nullptr);
  EXPECT_EQ(get_list_of(TV_STRING_PAIR_LIST, ItemKind::File), nullptr);
}

TEST_F(FrameTest, AFailureInsideAnExportIsRecordedAndAnswered) {
  // Initialize and Clear answer 0, every other export -1.
  for (const int32_t on_failure : {0, -1}) {
    EXPECT_EQ(Guarded("Clear", on_failure, []() -> int32_t { throw std::bad_alloc(); }),
              on_failure);
  }
  EXPECT_EQ(Guarded("Clear", 0, [] { return 1; }), 1);
  EXPECT_EQ(ErrorRecordCount(), 2);
  EXPECT_NE(ErrorLogText().find("  message  : Runtime error\r\n"
                                "  context  : Default error handler\r\n"
                                "  module   : Main\r\n"
                                "  routine  : Clear\r\n"),
            std::string::npos);
}

// A second host thread calls while this one starts, names the error file
// of and ends the engine, round after round: each of its calls is let in
// or refused, and a refusal's record is written whole to a log that
// exists, never through one being freed or renamed meanwhile.
TEST_F(FrameTest, ACallFromAnotherThreadDuringInitializeOrTerminateIsRefusedSafely) {
  // A record written through a freed log went to a file named by whatever
  // its name's bytes had become, mostly a relative one: it would land here.
  const std::filesystem::path elsewhere = temp_.File("elsewhere");
  std::filesystem::create_directory(elsewhere);
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere);
  std::atomic<bool> done{false};
  std::atomic<int> calls{0};
  std::vector<int32_t> answers;
  std::thread other([&] {
    while (!done.load()) {
      answers.push_back(api::get_view_line_count());  // silent when let in
      calls.fetch_add(1);
    }
  });
  while (calls.load() == 0) std::this_thread::yield();
  // Each of these may in turn be refused while the other thread's call runs.
  for (int round = 0; round < 300; ++round) {
    while (api::Terminate() != 1) {}
    while (api::Initialize() != 1) {}
    while (api::SetErrorFile(error_file_.c_str()) != 1) {}
  }
  done.store(true);
  other.join();
  std::filesystem::current_path(was);

  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

  for (const int32_t answer : answers) EXPECT_TRUE(answer == -1 || answer == 0) << answer;
  // Whole records only: message, context, module and routine, in order.
  std::istringstream lines(ErrorRecordLines());
  const char* const fields[] = {"  message  : ", "  context  : Checking export call",
                                "  module   : Main", "  routine  : "};
  size_t at = 0;
  for (std::string line; std::getline(lines, line); ++at) {
    ASSERT_EQ(line.rfind(fields[at % 4], 0), 0u) << line;
    if (at % 4 == 0) {
      EXPECT_NE(line.find(" was running; it was refused"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(at % 4, 0u);
}

TEST(ExportTable, IsSortedWithNamesAndNoNumberWithoutAFunction) {
  const TvExportTable& table = ExportTable();
  ASSERT_GT(table.count, 0);
  for (int32_t i = 0; i < table.count; ++i) {
    const TvExportEntry& e = table.entries[i];
    EXPECT_NE(e.address, nullptr) << e.number;
    EXPECT_NE(e.name, nullptr);
    if (i > 0) {
      EXPECT_LT(table.entries[i - 1].number, e.number);
    }
    for (int32_t none : {21, 22, 49, 51, 54, 55, 58, 59, 62, 63}) EXPECT_NE(e.number, none);
  }
}

}  // namespace
}  // namespace tenvik
