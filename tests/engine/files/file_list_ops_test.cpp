// The file-list exports through the engine's lists and callbacks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "api/exports.h"
#include "support/engine_fixture.h"
#include "files/file_path.h"
#include "lists/item_list.h"
#include "support/failing_file_ops.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;
using testing::ToUtf8;

// One flag per column, all set, so every column's information is gathered; the tests pass it
// wherever they read sizes back.
constexpr uint8_t kEveryColumn[TV_COLUMN_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Only entries 0, 2 and 3 are set; the tests pass it where they check only names, prompts or
// counts.
constexpr uint8_t kNamesOnly[TV_COLUMN_COUNT] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
// The later bytes are control characters, so the plain-text check of the content judges any file
// holding these bytes to be no text.
constexpr std::string_view kBinary = "\x7F" "ELF\x02\x01";

class FileListOps : public testing::EngineTest {
 protected:
  std::string Root() const { return temp_.path().string(); }

  // GetCount with -1 gives the whole list's count, read again on each pass. A name that cannot be
  // read (an answer other than 1) becomes "?", so a failed read shows up in the comparison instead
  // of shortening the vector.
  std::vector<std::string> Paths(int32_t list) {
    std::vector<std::string> out;
    char buffer[TV_TEXT_BUFFER_SIZE];
    for (int32_t i = 0; i < api::GetCount(list, -1); ++i) {
      out.push_back(api::GetFullName(list, i, buffer, sizeof buffer) == 1 ? buffer : "?");
    }
    return out;
  }

  // Converts the info texts the host recorded, in the order they were sent, for comparison with
  // plain strings.
  std::vector<std::string> Infos() {
    std::vector<std::string> out;
    for (const auto& text : host().infos) out.push_back(ToUtf8(text));
    return out;
  }

  int32_t Find(const std::string& spec, const uint8_t* flags = kEveryColumn) {
    return api::FindFiles(TV_FOLDER_LIST, ("1" + Root() + "/" + spec).c_str(), flags, "");
  }
};

TEST_F(FileListOps, FindFilesListsWithInformationAndStatusTexts) {
  temp_.Write("d/b.txt", "12345");
  temp_.Write("d/a.bin", "");
  // FindFiles answers the number of files found.
  ASSERT_EQ(Find("d/*.*"), 2);
  EXPECT_EQ(Infos(), (std::vector<std::string>{"Now looking for files",
                                               "Now retrieving files attributes"}));
  // The list is sorted by name: a.bin comes first although it was written second.
  EXPECT_EQ(Paths(TV_FOLDER_LIST),
            (std::vector<std::string>{Root() + "/d/a.bin", Root() + "/d/b.txt"}));
  char buffer[64];
  // Index 1 is b.txt after the sort, so its five bytes read back as "5 B"; GetSize answers 1 when
  // it wrote the text.
  ASSERT_EQ(api::GetSize(TV_FOLDER_LIST, 1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "5 B");
  // A flag of 0 means the file's status was read; the failing-status test below expects -1
  // instead.
  EXPECT_EQ(api::GetFlag(TV_FOLDER_LIST, 1), 0);
  // With a leading "0" the spec goes into another list, and only the one *.txt file matches.
  EXPECT_EQ(api::FindFiles(TV_SCAN_LIST, ("0" + Root() + "/d/*.txt").c_str(), kEveryColumn, ""),
            1);
}

// Each refusal answers -1 and leaves its own line in the error log. TV_RESULT_LIST is reported
// with the same message as a null list.
TEST_F(FileListOps, FindFilesRefusals) {
  const std::string spec = "0" + Root() + "/*.txt";
  EXPECT_EQ(api::FindFiles(TV_RESULT_LIST, spec.c_str(), kEveryColumn, ""), -1);
  EXPECT_EQ(api::FindFiles(TV_FOLDER_LIST, spec.c_str(), nullptr, ""), -1);
  EXPECT_EQ(api::FindFiles(TV_FOLDER_LIST, spec.c_str(), kEveryColumn, nullptr), -1);
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("The list pointer is NULL"), std::string::npos);
  EXPECT_NE(log.find("The file parameter list pointer is NULL"), std::string::npos);
  EXPECT_NE(log.find("The output filename pointer is NULL"), std::string::npos);
}

// With an output filename the paths go to that file, each ending in CR LF, the list stays empty,
// and the answer is 0 and not the count.
TEST_F(FileListOps, FindFilesIntoAnOutputFileLeavesTheListEmpty) {
  temp_.Write("d/b.txt", "x");
  const std::string out = temp_.File("out.lst");
  EXPECT_EQ(api::FindFiles(TV_FOLDER_LIST, ("0" + Root() + "/d/*.txt").c_str(), kEveryColumn,
                           out.c_str()),
            0);
  EXPECT_EQ(api::GetCount(TV_FOLDER_LIST, -1), 0);
  EXPECT_EQ(testing::ReadFile(out), Root() + "/d/b.txt\r\n");
}

// A name holding LF cannot be written as one record, so it is left out, and the log shows its LF
// as ^J. The other file is still written and the answer stays 0.
TEST_F(FileListOps, AnOutputFileSkipsNamesHoldingALineEndWithARecord) {
  temp_.Write("d/a\nb.txt", "x");
  temp_.Write("d/c.txt", "x");
  const std::string out = temp_.File("out.lst");
  EXPECT_EQ(api::FindFiles(TV_FOLDER_LIST, ("0" + Root() + "/d/*.txt").c_str(), kEveryColumn,
                           out.c_str()),
            0);
  EXPECT_EQ(testing::ReadFile(out), Root() + "/d/c.txt\r\n");
  EXPECT_NE(ErrorLogText().find("/d/a^Jb.txt holds a line end"), std::string::npos);
}

// With a first answer of 1 the walk stops and answers -1, keeping no item.
TEST_F(FileListOps, InterruptionDuringTheWalkAnswersMinusOneAndAfterItZero) {
  for (int i = 0; i < 150; ++i) temp_.Write("d/f" + std::to_string(i) + ".txt", "x");
  host().interrupt_answers = {1};
  EXPECT_EQ(Find("d/*.txt"), -1);
  EXPECT_EQ(api::GetCount(TV_FOLDER_LIST, -1), 0);
  // Found, then stopped while the information is read: the items stay.
  testing::ResetAllThrottleCounters();
  // The 0 lets the walk finish, and the 1 stops the attribute pass. That answers 0 and keeps all
  // 150 items.
  host().interrupt_answers = {0, 1};
  EXPECT_EQ(Find("d/*.txt"), 0);
  EXPECT_EQ(api::GetCount(TV_FOLDER_LIST, -1), 150);
}

// The answers are fed to the prompts in turn. result is AddFileToList's answer, prompts is how
// many prompts are expected, and added holds the scan list's names in order.
struct DecisionCase {
  std::vector<int32_t> answers;
  int32_t result;
  size_t prompts;
  std::vector<std::string> added;  // names
};
// Names each case by its answers in test output.
void PrintTo(const DecisionCase& c, std::ostream* os) {
  *os << "answers";
  for (int32_t answer : c.answers) *os << " " << answer;
}

class TextFileDecisions : public FileListOps,
                          public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(TextFileDecisions, FollowTheAnswer) {
  // The ".bin" files say nothing by name, and their bytes are no text.
  for (const char* name : {"1.bin", "2.txt", "3.bin", "4.bin"}) {
    temp_.Write(name, std::string_view(name).ends_with(".bin") ? kBinary : "x");
  }
  ASSERT_EQ(Find("*.*"), 4);
  // Index -1 selects every item; AddFileToList takes the selected items of the first list into the
  // second.
  api::SetState(TV_FOLDER_LIST, -1, 1);
  host().prompt_answers.assign(GetParam().answers.begin(), GetParam().answers.end());
  // The answer is the number of files added, or -1 when an answer ends the run.
  EXPECT_EQ(api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kEveryColumn), GetParam().result);
  EXPECT_EQ(host().prompts.size(), GetParam().prompts);
  std::vector<std::string> names;
  char buffer[256];
  for (int32_t i = 0; i < api::GetCount(TV_SCAN_LIST, -1); ++i) {
    api::GetFilename(TV_SCAN_LIST, i, buffer, sizeof buffer);
    names.push_back(buffer);
  }
  EXPECT_EQ(names, GetParam().added);
}

// The table shows what each answer does. Answer 0 skips the asked file and answer 1 adds it.
// Answer 2 skips it and every later non-text file without asking again. Answer 3 adds it and all
// the rest. In the last row, 7 is no known answer: 1.bin is added, then 2.txt without a prompt,
// then the prompt for 3.bin ends the run with -1 and 4.bin is never reached.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFileDecisions,
    ::testing::Values(DecisionCase{{0, 0, 0}, 1, 3, {"2.txt"}},
                      DecisionCase{{1, 0, 1}, 3, 3, {"1.bin", "2.txt", "4.bin"}},
                      DecisionCase{{2}, 1, 1, {"2.txt"}},
                      DecisionCase{{3}, 4, 1, {"1.bin", "2.txt", "3.bin", "4.bin"}},
                      DecisionCase{{1, 7}, -1, 2, {"1.bin", "2.txt"}}));

// A name that says what the file is decides; a name that says nothing lets
// the first block decide, by the plain-text check of the runs.
TEST_F(FileListOps, AddFileToListAsksOnlyAboutFilesThatAreNoTextByNameOrContent) {
  temp_.Write("t/Makefile", "all:\n\tcc x.c\n");
  // Its bytes hold control characters, yet it is added without a prompt.
  temp_.Write("t/README", std::string("binary\0\x01", 8));  // named text: the name wins
  temp_.Write("t/LICENSE", "Permission is granted\r\n");
  // No bytes, so no control character: it is added without a prompt.
  temp_.Write("t/empty", "");
  temp_.Write("t/prog", std::string("\x7F" "ELF\x02\x01\x01\0", 8));
  temp_.Write("t/pairs.rsl", "a\tb\r\n");
  // The content is text, but the name decides, so a prompt is still shown.
  temp_.Write("t/photo.png", "text, but the name says picture");
  ASSERT_EQ(Find("t/*"), 7);
  api::SetState(TV_FOLDER_LIST, -1, 1);
  host().prompt_answers = {0, 0, 0};
  // Five files are added unasked. The two prompts are answered 0, so those two files are skipped.
  ASSERT_EQ(api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kNamesOnly), 5);
  std::vector<std::string> asked;
  for (const auto& prompt : host().prompts) asked.push_back(ToUtf8(prompt));
  // Each prompt's text is the file's name, in the list's sorted order.
  EXPECT_EQ(asked, (std::vector<std::string>{"photo.png", "prog"}));
}

// LICENSE and prog would need their content to be judged, yet listing them must not open any file;
// the counting ops see every open.
TEST_F(FileListOps, ListingNeverOpensAFile) {
  temp_.Write("d/LICENSE", "text");
  temp_.Write("d/prog", "\x7F" "ELF");
  temp_.Write("d/a.txt", "text");
  FailingFileOps ops;
  platform::ScopedFileOps scoped(ops);
  ASSERT_EQ(Find("d/*"), 3);
  EXPECT_EQ(ops.Calls(FailingFileOps::Call::Open), 0);
}

// Notes the status queries made by a whole path.
class PathStatusOps : public platform::FileOps {
 public:
  // AT_FDCWD means the path was looked up from the working directory and not relative to an open
  // folder descriptor; only those lookups are noted before the real call is made.
  int Statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) override {
    if (dirfd == AT_FDCWD) by_path.push_back(path);
    return FileOps::Statx(dirfd, path, flags, mask, out);
  }
  std::vector<std::string> by_path;
};

TEST_F(FileListOps, FindFilesReadsEachFileStatusThroughItsOpenFolder) {
  temp_.Write("d/a.txt", "123");
  temp_.Write("d/sub/b.txt", "4567");
  ::symlink((Root() + "/d/a.txt").c_str(), (Root() + "/d/sub/link.txt").c_str());
  PathStatusOps ops;
  platform::ScopedFileOps scoped(ops);
  ASSERT_EQ(Find("d/*.txt"), 3);
  // No status was read by a whole path: every lookup went through an open folder.
  EXPECT_EQ(ops.by_path, std::vector<std::string>{});
  char buffer[64];
  std::vector<std::string> sizes;
  for (int32_t i = 0; i < 3; ++i) {
    api::GetSize(TV_FOLDER_LIST, i, buffer, sizeof buffer);
    sizes.push_back(buffer);
    EXPECT_EQ(api::GetFlag(TV_FOLDER_LIST, i), 0);
  }
  // The sorted order is a.txt, sub/b.txt, sub/link.txt, so the sizes are 3, 4 and 3 bytes.
  EXPECT_EQ(sizes, (std::vector<std::string>{"3 B", "4 B", "3 B"}));
}

TEST_F(FileListOps, FindFilesFlagsAFileWhoseStatusCannotBeRead) {
  temp_.Write("d/a.txt", "1");
  temp_.Write("d/b.txt", "2");
  FailingFileOps ops;
  platform::ScopedFileOps scoped(ops);
  // The file stays listed with a flag of -1 instead of being dropped, so the count is still 2.
  ops.FailNth(FailingFileOps::Call::Statx, 2);  // b.txt's, after a.txt's
  ASSERT_EQ(Find("d/*.txt"), 2);
  EXPECT_EQ(api::GetFlag(TV_FOLDER_LIST, 0), 0);
  EXPECT_EQ(api::GetFlag(TV_FOLDER_LIST, 1), -1);
}

TEST_F(FileListOps, AddFileToListWithoutAPromptEndsWithInvalidOption) {
  temp_.Write("a.txt", "x");
  temp_.Write("b.bin", kBinary);
  ASSERT_EQ(Find("*.*"), 2);
  api::SetState(TV_FOLDER_LIST, -1, 1);
  EngineCallbacks callbacks = testing::HostRecorder::Callbacks();
  // Without a prompt callback, the first file that needs an answer ends the run. a.txt is already
  // added by then, and the log holds "Invalid option".
  callbacks.cbPrompt = nullptr;
  api::SetCallBacks(&callbacks);
  EXPECT_EQ(api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kEveryColumn), -1);
  EXPECT_EQ(Paths(TV_SCAN_LIST), (std::vector<std::string>{Root() + "/a.txt"}));
  EXPECT_NE(ErrorLogText().find("Invalid option"), std::string::npos);
}

TEST_F(FileListOps, ListFilesRoundTripOddNames) {
  const std::vector<std::string> names = {"with space.txt", "quote\"d'.txt", "back\\slash.txt",
                                          "bad\xff\xfe utf8.txt", "semi;colon|bar.txt"};
  for (const auto& name : names) temp_.Write("odd/" + name, "x");
  ASSERT_EQ(Find("odd/*.*"), 5);
  api::SetState(TV_FOLDER_LIST, -1, 1);
  // Answer 3 adds the asked file and all the rest, so all five names reach the scan list whatever
  // the name check says of them.
  host().prompt_answers = {3};
  ASSERT_EQ(api::AddFileToList(TV_FOLDER_LIST, TV_SCAN_LIST, kEveryColumn), 5);
  const std::vector<std::string> before = Paths(TV_SCAN_LIST);
  api::SetState(TV_SCAN_LIST, -1, 1);
  const std::string list = temp_.File("odd.sfl");
  // SaveFileList takes no list argument: it writes TV_SCAN_LIST, and LoadFileList fills that same
  // list.
  EXPECT_EQ(api::SaveFileList(list.c_str()), 5);
  EXPECT_EQ(api::LoadFileList(list.c_str(), kEveryColumn), 5);
  // The loaded list equals the saved one, five items and not ten, so a load replaces the scan
  // list's items.
  EXPECT_EQ(Paths(TV_SCAN_LIST), before);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, i), 0);
  // The first LF in front of the root path is the one of the first CR LF. So records end in CR LF,
  // and the next record starts with the bare path, with no quoting.
  EXPECT_EQ(testing::ReadFile(list).find("\n" + Root()), testing::ReadFile(list).find("\r\n") + 1);
}

TEST_F(FileListOps, LoadFileListFlagsMissingAndUnsearchableEntries) {
  const std::string present = temp_.Write("here.txt", "x");
  // The lines end in LF alone. The list holds an existing file, a missing one, an empty line and a
  // folder.
  const std::string list = temp_.Write(
      "l.sfl", present + "\n" + temp_.File("gone.txt") + "\n\n" + Root() + "\n");
  ASSERT_EQ(api::LoadFileList(list.c_str(), kEveryColumn), 4);
  EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, 0), 0);
  EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, 1), -1);
  EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, 2), -1);  // an empty line
  EXPECT_EQ(api::GetFlag(TV_SCAN_LIST, 3), -1);  // a folder
  // An empty list filename, a missing list file and a list holding a NUL and a control byte each
  // answer -1.
  EXPECT_EQ(api::LoadFileList("", kEveryColumn), -1);
  EXPECT_EQ(api::LoadFileList(temp_.File("none.sfl").c_str(), kEveryColumn), -1);
  const std::string binary = temp_.Write("b.sfl", std::string("/a\0\x01", 4));
  EXPECT_EQ(api::LoadFileList(binary.c_str(), kEveryColumn), -1);
  EXPECT_NE(ErrorLogText().find("binary data"), std::string::npos);
}

// counters returns the throttle counters of the loop under test, and counter picks the field in
// them to preset.
struct ListCancelCase {
  const char* label;
  size_t lines;
  ThrottleCounters& (*counters)();  // of the loop that asks the host at once
  uint32_t ThrottleCounters::*counter;
};
void PrintTo(const ListCancelCase& c, std::ostream* os) { *os << c.label; }

class ListFileCancels : public FileListOps, public ::testing::WithParamInterface<ListCancelCase> {};

TEST_P(ListFileCancels, RecordAnInterruption) {
  std::string lines;
  // 20,000 lines come to 188,890 bytes: ten of 6 bytes, ninety of 7, 900 of 8, 9,000 of 9 and
  // 10,000 of 10. That is more than three blocks. The 150 lines come to 1,090 bytes, one block.
  for (size_t i = 0; i < GetParam().lines; ++i) lines += "/a/" + std::to_string(i) + "\r\n";
  const std::string list = temp_.Write("l.sfl", lines);
  GetParam().counters().*GetParam().counter = 100;
  host().interrupt_answers = {1};
  EXPECT_EQ(api::LoadFileList(list.c_str(), kNamesOnly), -1);
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("interrupted"), std::string::npos) << log;
  // An interruption is logged as such and never as a read failure.
  EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListFileCancels,
    ::testing::Values(
        // The file is loaded in blocks of 50,000 bytes, asking after each one.
        ListCancelCase{"WhileLoading", 20'000, &FilePath::throttle_counters,
                       &ThrottleCounters::poll_given},
        ListCancelCase{"WhileTakingTheLines", 150, &ItemList::throttle_counters,
                       &ThrottleCounters::poll}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FileListOps, AListFileOfFourGibibytesLessOneIsRefusedAsTooLarge) {
  const std::string list = temp_.File("huge.sfl");
  const int fd = ::open(list.c_str(), O_WRONLY | O_CREAT, 0644);
  // The file is 4,294,967,295 bytes, one more than the largest load FilePath accepts, and it is
  // made sparse, so it takes no disk space.
  ASSERT_EQ(::ftruncate(fd, 4'294'967'295ll), 0);  // sparse
  ::close(fd);
  EXPECT_EQ(api::LoadFileList(list.c_str(), kNamesOnly), -1);
  EXPECT_NE(ErrorLogText().find("The list file is too large"), std::string::npos);
}

TEST_F(FileListOps, SavingSkipsPathsWithLineEndsAndReportsFailures) {
  ASSERT_EQ(api::LoadFileList(temp_.Write("l.sfl", "/a.txt\n/b.txt\n").c_str(), kNamesOnly), 2);
  api::SetState(TV_SCAN_LIST, -1, 1);
  // A CR put into item 1's name keeps that item out of the saved file. The log shows the CR as ^M.
  ASSERT_EQ(api::SetFullName(TV_SCAN_LIST, 1, "/b\rc.txt"), 1);
  const std::string out = temp_.File("out.sfl");
  EXPECT_EQ(api::SaveFileList(out.c_str()), 1);
  EXPECT_EQ(testing::ReadFile(out), "/a.txt\r\n");
  EXPECT_NE(ErrorLogText().find("/b^Mc.txt holds a line end"), std::string::npos);

  FailingFileOps ops;
  platform::ScopedFileOps scoped(ops);
  // The first write fails with ENOSPC, so the save answers -1.
  ops.FailNth(FailingFileOps::Call::Write, 1, ENOSPC);
  EXPECT_EQ(api::SaveFileList(out.c_str()), -1);
  // FailNth counts calls over the ops' whole life, so the count so far plus one picks the next
  // open.
  ops.FailNth(FailingFileOps::Call::Open, ops.Calls(FailingFileOps::Call::Open) + 1, EACCES);
  EXPECT_EQ(api::SaveFileList(out.c_str()), -1);
  // An empty target name is logged with the same message as a null one.
  EXPECT_EQ(api::SaveFileList(""), -1);
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("The target file could not be written"), std::string::npos);
  EXPECT_NE(log.find("The target filename could not be opened"), std::string::npos);
  EXPECT_NE(log.find("The target filename is NULL"), std::string::npos);
}

TEST_F(FileListOps, SaveResultFileListFiltersByFlag) {
  ASSERT_EQ(api::LoadFileList(temp_.Write("l.sfl", temp_.Write("a.txt", "x") + "\n/gone.txt")
                                  .c_str(),
                              kNamesOnly),
            2);
  const std::string out = temp_.File("r.sfl");
  // With flag 1, only the item whose status could not be read (/gone.txt) is written. With flag 0,
  // the other one is written. Both answer the number of records.
  EXPECT_EQ(api::SaveResultFileList(TV_SCAN_LIST, out.c_str(), 1), 1);
  EXPECT_EQ(testing::ReadFile(out), "/gone.txt\r\n");
  EXPECT_EQ(api::SaveResultFileList(TV_SCAN_LIST, out.c_str(), 0), 1);
  EXPECT_EQ(api::SaveResultFileList(TV_STRING_PAIR_LIST, out.c_str(), 0), -1);
}

TEST_F(FileListOps, RemoveDeleteCountAndRefresh) {
  for (const char* name : {"c.txt", "a.txt", "b.txt"}) temp_.Write(name, "x");
  // The files were written as c, a, b and are listed sorted, as a, b, c.
  ASSERT_EQ(Find("*.txt"), 3);  // a, b, c
  api::SetState(TV_FOLDER_LIST, 0, 1);
  // Only a.txt was selected. The answer 2 is the number of items left, b and c.
  EXPECT_EQ(api::RemoveSelection(TV_FOLDER_LIST), 2);
  EXPECT_EQ(Paths(TV_FOLDER_LIST),
            (std::vector<std::string>{Root() + "/b.txt", Root() + "/c.txt"}));
  // Index 5 is past the end, yet the answer is still 1. The count falls from two to one only after
  // the delete of index 0.
  EXPECT_EQ(api::DeleteItem(TV_FOLDER_LIST, 5), 1);
  EXPECT_EQ(api::DeleteItem(TV_FOLDER_LIST, 0), 1);
  EXPECT_EQ(api::GetCount(TV_FOLDER_LIST, -1), 1);
  // Counts the items whose flag equals the given value: one item with flag 0, none with flag 1,
  // and -2 is refused with -1.
  EXPECT_EQ(api::GetFileFlagCount(TV_FOLDER_LIST, 0), 1);
  EXPECT_EQ(api::GetFileFlagCount(TV_FOLDER_LIST, 1), 0);
  EXPECT_EQ(api::GetFileFlagCount(TV_FOLDER_LIST, -2), -1);

  temp_.Write("c.txt", std::string(2048, 'y'));
  // Refresh rereads item 0's status, so c.txt's new 2048 bytes show as "2.0 KB". Index 1 no longer
  // exists, and null flags are refused.
  EXPECT_EQ(api::Refresh(TV_FOLDER_LIST, 0, kEveryColumn), 1);
  char buffer[32];
  api::GetSize(TV_FOLDER_LIST, 0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "2.0 KB");
  EXPECT_EQ(api::Refresh(TV_FOLDER_LIST, 1, kEveryColumn), -1);
  EXPECT_EQ(api::Refresh(TV_FOLDER_LIST, -1, nullptr), -1);
}

// The expected short text is used for both the selection and the total, and the long text for the
// selection.
struct SizeSumCase {
  uint64_t bytes;
  const char* short_text;
  const char* long_text;
};
void PrintTo(const SizeSumCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class SizeSums : public FileListOps, public ::testing::WithParamInterface<SizeSumCase> {};

TEST_P(SizeSums, ShortAndLongTexts) {
  const std::string path = temp_.File("sized.bin");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(GetParam().bytes)), 0);  // sparse
  ::close(fd);
  // A spec without a wildcard matches just that one file.
  ASSERT_EQ(Find("sized.bin"), 1);
  api::SetState(TV_FOLDER_LIST, 0, 1);
  char short_text[64], long_text[64];
  ASSERT_EQ(api::GetSizeSelection(TV_FOLDER_LIST, short_text, long_text), 1);
  EXPECT_STREQ(short_text, GetParam().short_text);
  EXPECT_STREQ(long_text, GetParam().long_text);
  // A null long-text buffer is accepted when only the short text is wanted.
  ASSERT_EQ(api::GetSizeTotal(TV_FOLDER_LIST, short_text, nullptr), 1);
  EXPECT_STREQ(short_text, GetParam().short_text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SizeSums,
    ::testing::Values(SizeSumCase{0, "0 B", "0 Bytes"}, SizeSumCase{1024, "1024 B", "1024 Bytes"},
                      SizeSumCase{1536, "1.50 KB", "1.50 KB (1536 Bytes)"},
                      SizeSumCase{3 * 1048576ull, "3.00 MB", "3.00 MB (3145728 Bytes)"},
                      SizeSumCase{5368709120ull, "5.00 GB", "5.00 GB (5368709120 Bytes)"}));

}  // namespace
}  // namespace tenvik
