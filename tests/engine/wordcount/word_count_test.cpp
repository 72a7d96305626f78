// get_word_count and save_occurrences.
#include "wordcount/word_count.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "api/exports.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"
#include "writers/rewrite_fixture.h"

namespace tenvik {
namespace {

using testing::ReadFile;

// RewriteTest supplies the temporary folder (temp_), the host that records messages and
// interrupts, and the error log.
class WordCountTest : public testing::RewriteTest {};

// counts receives the size in bytes, the words and the lines. In each case the line count equals
// the number of "\n" bytes. Words are split by whitespace and also by 0x7F and NUL, while a lone
// byte 0xE9 counts as a word.
TEST_F(WordCountTest, CountsSizeWordsAndLines) {
  struct Case {
    std::string content;
    int32_t size, words, lines;
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"one  two\r\nthree", 15, 3, 1},
      {"a\x7f" "b", 3, 2, 0},
      {"\xE9", 1, 1, 0},
      {"a\nb\n", 4, 2, 2},
      {"\r\n\r\n", 4, 0, 2},
      {std::string("tab\tsep\0nul", 11), 11, 3, 0},
  };
  for (const Case& c : cases) {
    const std::string path = temp_.Write("count.txt", c.content);
    // The -9 sentinels show that each slot is written.
    int32_t counts[3] = {-9, -9, -9};
    ASSERT_EQ(api::get_word_count(path.c_str(), counts), 1) << c.content;
    EXPECT_EQ(counts[0], c.size) << c.content;
    EXPECT_EQ(counts[1], c.words) << c.content;
    EXPECT_EQ(counts[2], c.lines) << c.content;
  }
}

// A 70000-byte word followed by " y" still counts as two words, and the host is told of the word
// pass before the line pass.
TEST_F(WordCountTest, WordsAcrossReadBlocksCountOnce) {
  std::string content(70000, 'x');
  content += " y\n";
  const std::string path = temp_.Write("long.txt", content);
  int32_t counts[3];
  ASSERT_EQ(api::get_word_count(path.c_str(), counts), 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 1);
  ASSERT_GE(host().infos.size(), 2u);
  EXPECT_EQ(testing::ToUtf8(host().infos[0]), "Now counting words in " + path);
  EXPECT_EQ(testing::ToUtf8(host().infos[1]), "Now counting lines in " + path);
}

TEST_F(WordCountTest, ACancelGivesMinusOneCountsAndAnswersOne) {
  const std::string path = temp_.Write("big.txt", std::string(400000, 'w'));
  // An interrupt answer of 1 cancels: the word and line counts come back as -1, but the call
  // itself answers 1.
  host().interrupt_answers = {1};
  int32_t counts[3];
  ASSERT_EQ(api::get_word_count(path.c_str(), counts), 1);
  EXPECT_EQ(counts[1], -1);
  EXPECT_EQ(counts[2], -1);
}

// A null or empty path, null counts, a missing file, a folder, or a read failing with EIO all
// answer -1. The last case also logs the system's error text.
TEST_F(WordCountTest, RefusesMissingArgumentsAndUnreadableFiles) {
  int32_t counts[3];
  EXPECT_EQ(api::get_word_count(nullptr, counts), -1);
  EXPECT_EQ(api::get_word_count("", counts), -1);
  EXPECT_EQ(api::get_word_count(temp_.Write("f", "x").c_str(), nullptr), -1);
  EXPECT_EQ(api::get_word_count(temp_.File("missing").c_str(), counts), -1);
  EXPECT_EQ(api::get_word_count(temp_.path().c_str(), counts), -1);
  testing::FailingFileOps ops;
  ops.FailNth(testing::FailingFileOps::Call::Read, 1, EIO);
  platform::ScopedFileOps installed(ops);
  EXPECT_EQ(api::get_word_count(temp_.File("f").c_str(), counts), -1);
  EXPECT_NE(ErrorLogText().find("could not be counted: Input/output error"), std::string::npos);
}

class SaveOccurrencesTest : public testing::RewriteTest {};

// The match added with a third argument of 0 is not kept. The two kept matches are written whole,
// NUL included, each followed by the separator, and the longer older content is gone.
TEST_F(SaveOccurrencesTest, WritesEachKeptMatchWholeWithTheSeparator) {
  Load("searched.txt", std::string("one two\0x three", 15));
  AddMatch(0, 3);
  AddMatch(4, 3, 0);
  AddMatch(4, 5);
  const std::string out = temp_.Write("matches.occ", "an older extract, longer than the new one");
  EXPECT_EQ(api::save_occurrences(out.c_str(), "\r\n"), 2);
  EXPECT_TRUE(testing::SameBytes(ReadFile(out), std::string("one\r\ntwo\0x\r\n", 12)));
  EXPECT_EQ(testing::ToUtf8(host().infos.at(0)), "Now saving selected occurrences to file");
}

// No matches gives an answer of 0 and an empty file. An empty separator or an empty path answers
// -1.
TEST_F(SaveOccurrencesTest, AnEmptyMatchListMakesAnEmptyFile) {
  Load("searched.txt", "text");
  const std::string out = temp_.File("new.occ");
  EXPECT_EQ(api::save_occurrences(out.c_str(), "\r\n"), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_TRUE(testing::SameBytes(ReadFile(out), ""));
  EXPECT_EQ(api::save_occurrences(out.c_str(), ""), -1);
  EXPECT_EQ(api::save_occurrences("", "\r\n"), -1);
}

// When the first write fails with ENOSPC, the answer is -1, the older file keeps its bytes, and no
// temporary is left in the folder.
TEST_F(SaveOccurrencesTest, AFailedWriteKeepsTheOlderExtract) {
  Load("searched.txt", "one two");
  AddMatch(0, 3);
  const std::string out = temp_.Write("matches.occ", "older");
  testing::FailingFileOps ops;
  ops.FailNth(testing::FailingFileOps::Call::Write, 1, ENOSPC);
  platform::ScopedFileOps installed(ops);
  EXPECT_EQ(api::save_occurrences(out.c_str(), "\r\n"), -1);
  EXPECT_TRUE(testing::SameBytes(ReadFile(out), "older"));
  EXPECT_FALSE(TemporaryLeft(temp_.path().string()));
}

}  // namespace
}  // namespace tenvik
