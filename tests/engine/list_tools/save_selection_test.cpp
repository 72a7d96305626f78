/*
 * Tests SaveSelection, which writes one CRLF-ended line per selected item to a file, holding the
 * chosen columns in a fixed order joined by a separator of any length. It answers the number of
 * selected items it went through. A field holding the separator is quoted, as is a field holding a
 * quote and a line break, with its quote doubled. Empty separators, paths or column flags, lists
 * of other item kinds, and files that cannot be opened or written are refused with -1.
 */
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/exports.h"
#include "list_tools/file_list_fixture.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"

namespace tenvik {
namespace {

using testing::ReadFile;

class SaveSelectionTest : public testing::FileListTest {
 protected:
  void SetUp() override {
    FileListTest::SetUp();
    ListFile(folder_list(), "a.txt", std::string(1536, 'a')).state = 1;
    ListFile(folder_list(), "skip.txt", "s");
    ListFile(folder_list(), "b;c.txt", "bc").state = 1;
    out_ = temp_.File("selection.txt");
  }

  // Builds one flag per column, set to 1 for each listed column; columns 0 and 1 add no field.
  std::vector<uint8_t> Columns(std::initializer_list<int> on) {
    std::vector<uint8_t> flags(TV_COLUMN_COUNT, 0);
    for (int column : on) flags[static_cast<size_t>(column)] = 1;
    return flags;
  }

  std::string out_;
};

TEST_F(SaveSelectionTest, WritesTheChosenColumnsOfTheSelectedItems) {
  const auto flags = Columns({TV_COL_FILENAME, TV_COL_SIZE});
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), ";", flags.data()), 2);
  // A field holding the separator is quoted, so the line keeps its columns.
  EXPECT_TRUE(testing::SameBytes(ReadFile(out_), "a.txt;1.5 KB\r\n\"b;c.txt\";2 B\r\n"));
  EXPECT_EQ(testing::ToUtf8(host().infos.back()), "Now saving selection to file");
}

TEST_F(SaveSelectionTest, EveryColumnInItsFixedOrder) {
  api::SetState(TV_FOLDER_LIST, 2, 0);
  const auto flags = Columns({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  // The fields come out as name, folder, type, creation, access and write time, size and
  // attributes, whatever order the flags were listed in; the access time has no seconds.
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), "\t", flags.data()), 1);
  const std::string folder = temp_.path().string();
  // No type was read; the access and write times are those the fixture set
  // (UTC); the creation time is the file system's own.
  EXPECT_THAT(ReadFile(out_),
              ::testing::MatchesRegex("a\\.txt\t" + folder +
                                      "\t\t[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"
                                      "\t14/11/2023 22:13\t14/11/2023 22:13:20\t1\\.5 KB\t\r\n"));
}

TEST_F(SaveSelectionTest, SeparatorsOfSeveralCharactersAndOddNames) {
  ListFile(folder_list(), "quote\"d\nname", "q").state = 1;
  const auto flags = Columns({TV_COL_FILENAME, TV_COL_ATTRIB});
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), " | ", flags.data()), 3);
  // With " | " as separator b;c.txt needs no quotes. Plain files have no attribute letters, so the
  // field after the separator is empty.
  EXPECT_TRUE(testing::SameBytes(ReadFile(out_), "a.txt | \r\nb;c.txt | \r\n\"quote\"\"d\nname\" | \r\n"));
}

TEST_F(SaveSelectionTest, MissingFilesGiveTheirNameAndFolderOnly) {
  // Flag -1 marks an item without read information; rows 0 and 2 are deselected so only this item
  // is written.
  ListPath(folder_list(), "/gone/away.txt").flag = -1;
  folder_list().GetAt(3)->state = 1;
  api::SetState(TV_FOLDER_LIST, 0, 0);
  api::SetState(TV_FOLDER_LIST, 2, 0);
  const auto flags = Columns({2, 3, 8, 9});
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), ",", flags.data()), 1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(out_), "away.txt,/gone,,\r\n"));
}

TEST_F(SaveSelectionTest, NoColumnWritesNoLineEnd) {
  const auto flags = Columns({0, 1});
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), ",", flags.data()), 2);
  // Both items count as written, though neither column adds a field or a line end.
  EXPECT_TRUE(testing::SameBytes(ReadFile(out_), ""));
}

TEST_F(SaveSelectionTest, Refusals) {
  const auto flags = Columns({2});
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), "", flags.data()), -1);
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), nullptr, flags.data()), -1);
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, "", ",", flags.data()), -1);
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), ",", nullptr), -1);
  EXPECT_EQ(api::SaveSelection(TV_STRING_PAIR_LIST, out_.c_str(), ",", flags.data()), -1);
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, temp_.File("no/dir/x").c_str(), ",", flags.data()),
            -1);
  const std::string fifo = temp_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, fifo.c_str(), ",", flags.data()), -1);
  testing::FailingFileOps ops;
  platform::ScopedFileOps scoped(ops);
  // The first write fails with ENOSPC, and the call is refused.
  ops.FailNth(testing::FailingFileOps::Call::Write, 1, ENOSPC);
  EXPECT_EQ(api::SaveSelection(TV_FOLDER_LIST, out_.c_str(), ",", flags.data()), -1);
}

TEST_F(SaveSelectionTest, AnInterruptionAnswersTheRowsWrittenSoFar) {
  for (int i = 0; i < 150; ++i) ListPath(scan_list(), "/n/f" + std::to_string(i)).state = 1;
  host().interrupt_answers = {1};
  const auto flags = Columns({2});
  // The first poll ends the save after 101 rows. With CRLF, f0 to f9 take 4 bytes each, f10 to f99
  // take 5 and f100 takes 6.
  EXPECT_EQ(api::SaveSelection(TV_SCAN_LIST, out_.c_str(), ",", flags.data()), 101);
  EXPECT_EQ(ReadFile(out_).size(), 4u * 10 + 5 * 90 + 6);  // f0 to f100
}

}  // namespace
}  // namespace tenvik
