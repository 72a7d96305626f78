// Operator definition files and set_operators.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "api/exports.h"
#include "pattern_test_support.h"
#include "patterns/operator_file.h"
#include "state/engine.h"
#include "support/engine_fixture.h"
#include "support/failing_file_ops.h"

namespace tenvik {
namespace {

using testing::MemberRanges;

// "name:members;name:members" of every class read from `content`.
std::string Classes(std::string_view content) {
  std::string out;
  // Classes stay in the order the parser returns them, and MemberRanges turns each class's member
  // bytes into run text.
  for (const auto& c : patterns::ParseOperatorDefinitions(content))
    out += (out.empty() ? "" : ";") + c.name + ":" + MemberRanges(c.Members());
  return out;
}

// One row: the file content and the expected Classes() text, which is "" when no class is defined.
struct FileCase {
  const char* content;
  const char* classes;
};

// Prints the content with control and high bytes escaped, so the CR LF and binary rows stay
// readable in failure output.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << testing::Visible(c.content);
}

class OperatorFileTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(OperatorFileTable, ReadsTheClasses) {
  EXPECT_EQ(Classes(GetParam().content), GetParam().classes) << GetParam().content;
}

// Keys ignore case and spaces around = and -. Lines starting // and lines before the first name
// are skipped. A later inc_chars line replaces an earlier one, giving 66-67 and not 65. Codes
// above 255 and empty items drop out, and -191 is read as 65, that is -191 + 256. Bad range items
// are skipped, a reversed range adds nothing, and 0-0 leaves the class empty. Exclusions cut
// members: 97-122 less 113 and 120-121 leaves 97-112,114-119,122. An upper bound past 255 stops at
// 255. A repeated name makes a second class.
INSTANTIATE_TEST_SUITE_P(
    Lines, OperatorFileTable,
    ::testing::Values(
        FileCase{"name=digit\r\ninc_ranges=48-57\r\n", "digit:48-57"},
        FileCase{"NAME = Digit\r\nInc_Ranges = 48 - 57", "Digit:48-57"},
        FileCase{"// name=x\r\ninc_chars=65\r\n", ""},
        FileCase{"inc_chars=65\r\nname=a\r\ninc_chars=66", "a:66"},
        FileCase{"name=a\r\ninc_chars=65\r\ninc_chars=66,67", "a:66-67"},
        FileCase{"name=a\r\ninc_chars=65, 321, 66", "a:65-66"},
        FileCase{"name=a\r\ninc_chars=-191", "a:65"},
        FileCase{"name=a\r\ninc_chars=65,,66", "a:65-66"},
        FileCase{"name=a\r\ninc_ranges=48-57,x,65-", "a:48-57"},
        FileCase{"name=a\r\ninc_ranges=60-50", "a:"},
        FileCase{"name=a\r\ninc_ranges=0-0, 48-57", "a:"},
        FileCase{"name=a\r\ninc_ranges=97-122\r\nexc_chars=113\r\nexc_ranges=120-121",
                 "a:97-112,114-119,122"},
        FileCase{"name=a\r\ninc_ranges=0-99999999999999", "a:0-255"},
        FileCase{"name=a=b\r\ninc_chars=65=66", "a:65"},
        FileCase{"comment=text\r\nname=\r\nname=v\r\ninc_chars=97\r\nbogus=1", "v:97"},
        FileCase{"name=a\ninc_chars=65\nname=b\ninc_chars=66\n", "a:65;b:66"},
        FileCase{"name=d\r\ninc_chars=1\r\nname=d\r\ninc_chars=2", "d:1;d:2"},
        FileCase{"\x7F" "ELF\x01\x02\0\0=\xFF\xFE", ""}));

// The line holds 600 codes that repeat 0..255, and only kMaxCodesPerLine of them are kept as items
// of included_chars.
TEST(OperatorFile, AtMost512CodesCountOnOneLine) {
  std::string line = "name=a\r\ninc_chars=";
  for (int i = 0; i < 600; ++i) line += std::to_string(i % 256) + ",";
  const auto classes = patterns::ParseOperatorDefinitions(line);
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].included_chars.size(), patterns::kMaxCodesPerLine);
}

// Fixture for set_operators on the shared engine, with a temporary folder and the host's recorded
// answers.
class SetOperators : public testing::EngineTest {
 protected:
  // Sets `expression` as the find pattern with the fifth argument 1, the form under which these
  // tests match loaded class names, then searches `text`.
  int32_t FindIn(const std::string& text, const char* expression) {
    EXPECT_EQ(api::SetPattern("", expression, "", 0, 1, 0, 0, 0, 0), 1);
    return engine().find_engine->FindAll(text.data(), text.size(), 1, 0, 1, 0);
  }
};

// One file serves all three engines. In "a123", digit[2] finds only "12" at 1, since the lone "3"
// is too short for a second match. The exclusion and replace engines each hold the one class, and
// the host gets no info message.
TEST_F(SetOperators, LoadedClassesServeEveryEngine) {
  const std::string file = temp_.Write("ops.def", "name=digit\r\ninc_ranges=48-57\r\n");
  ASSERT_EQ(api::set_operators(file.c_str()), 1);
  EXPECT_EQ(FindIn("a123", "digit[2]"), 1);
  EXPECT_EQ(testing::Matches(*engine().find_engine), "1:2");
  for (PatternEngine* e : {engine().exclusion_engine.get(), engine().replace_engine.get()})
    EXPECT_EQ(e->class_definitions().size(), 1u);
  EXPECT_TRUE(host().infos.empty());
}

// A compiled pattern keeps the members k had when it was compiled. After k becomes letters, the
// old pattern still finds "12" at 2, and only setting the pattern again finds "ab" at 0.
TEST_F(SetOperators, ASecondFileReplacesTheClassesButNotACompiledPattern) {
  ASSERT_EQ(api::set_operators(temp_.Write("a.def", "name=k\r\ninc_ranges=48-57").c_str()), 1);
  ASSERT_EQ(api::SetPattern("", "k", "", 0, 1, 0, 0, 0, 0), 1);
  ASSERT_EQ(api::set_operators(temp_.Write("b.def", "name=k\r\ninc_ranges=97-122").c_str()), 1);
  const std::string text = "ab12";
  EXPECT_EQ(engine().find_engine->FindAll(text.data(), text.size(), 1, 0, 1, 0), 1);
  EXPECT_EQ(testing::Matches(*engine().find_engine), "2:2");
  EXPECT_EQ(FindIn(text, "k"), 1);
  EXPECT_EQ(testing::Matches(*engine().find_engine), "0:2");
}

// Each refusal answers -1 and adds no error record, and the first file's class k stays in place: a
// null path, an empty path, a missing file, an empty file, a folder, and a read that fails.
TEST_F(SetOperators, RefusalsLeaveTheClassesAsTheyWere) {
  ASSERT_EQ(api::set_operators(temp_.Write("a.def", "name=k\r\ninc_chars=65").c_str()), 1);
  EXPECT_EQ(api::set_operators(nullptr), -1);
  EXPECT_EQ(api::set_operators(""), -1);
  EXPECT_EQ(api::set_operators(temp_.File("missing.def").c_str()), -1);
  EXPECT_EQ(api::set_operators(temp_.Write("empty.def", "").c_str()), -1);
  EXPECT_EQ(api::set_operators(temp_.path().c_str()), -1);  // a folder
  {
    // The first read made while the scoped override is installed fails; the override is removed at
    // the closing brace.
    testing::FailingFileOps failing;
    failing.FailNth(testing::FailingFileOps::Call::Read, 1);
    platform::ScopedFileOps scoped(failing);
    EXPECT_EQ(api::set_operators(temp_.Write("b.def", "name=z").c_str()), -1);
  }
  ASSERT_EQ(engine().find_engine->class_definitions().size(), 1u);
  EXPECT_EQ(engine().find_engine->class_definitions()[0].name, "k");
  EXPECT_EQ(ErrorRecordCount(), 0);
}

TEST_F(SetOperators, AFifoOrDeviceIsRefusedWithoutReadingIt) {
  ASSERT_EQ(api::set_operators(temp_.Write("a.def", "name=k\r\ninc_chars=65").c_str()), 1);
  const std::string fifo = temp_.File("pipe.def");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both refusals keep class k, as the checks below confirm.
  EXPECT_EQ(api::set_operators(fifo.c_str()), -1);  // no writer: opening it would block
  EXPECT_EQ(api::set_operators("/dev/zero"), -1);   // reading it would never end
  ASSERT_EQ(engine().find_engine->class_definitions().size(), 1u);
  EXPECT_EQ(engine().find_engine->class_definitions()[0].name, "k");
}

// "name=c0", "inc_chars=48", "name=c1", ... for `count` classes.
std::string ManyClasses(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "name=c" + std::to_string(i) + "\r\ninc_chars=48\r\n";
  return text;
}

// The names c0..c99999 run from 2 to 6 characters, so there are 90000 six-character names. That
// puts c10000 at 0, c99999 at 89999, and c9, the last two-character name, at the end. Loading
// polls the host for interruption at least 1000 times.
TEST_F(SetOperators, AHundredThousandClassesLoadAskingTheHostOnTheWay) {
  const std::string file = temp_.Write("many.def", ManyClasses(100'000));
  ASSERT_EQ(api::set_operators(file.c_str()), 1);
  const auto& classes = engine().replace_engine->class_definitions();
  ASSERT_EQ(classes.size(), 100'000u);
  // Longest names first; names of one length in the order of the file.
  EXPECT_EQ(classes.front().name, "c10000");
  EXPECT_EQ(classes[89'999].name, "c99999");
  EXPECT_EQ(classes.back().name, "c9");
  EXPECT_GE(host().interrupt_polls, 1000);
}

// The host's first answer is 1, which cancels the load: set_operators answers 0 rather than -1,
// and the earlier class k stays.
TEST_F(SetOperators, ACancelKeepsTheClassesAsTheyWere) {
  ASSERT_EQ(api::set_operators(temp_.Write("a.def", "name=k\r\ninc_chars=65").c_str()), 1);
  host().interrupt_answers = {1};
  EXPECT_EQ(api::set_operators(temp_.Write("many.def", ManyClasses(1000)).c_str()), 0);
  ASSERT_EQ(engine().find_engine->class_definitions().size(), 1u);
  EXPECT_EQ(engine().find_engine->class_definitions()[0].name, "k");
}

// After Terminate, set_operators answers -1; Initialize must then answer 1 to restore the engine.
TEST_F(SetOperators, AnEngineNotInitialisedRefusesTheFile) {
  const std::string file = temp_.Write("a.def", "name=k\r\ninc_chars=65");
  api::Terminate();
  EXPECT_EQ(api::set_operators(file.c_str()), -1);
  ASSERT_EQ(api::Initialize(), 1);
}

TEST_F(SetOperators, BinaryFileIsReadAndDefinesNothing) {
  // The explicit length of 8 keeps the embedded zero bytes in the file.
  const std::string file = temp_.Write("bin.def", std::string("\0\x01\x02=\xFF\r\n\0\0", 8));
  // The binary file is read (answer 1), but its lines define no class, so the list stays empty.
  EXPECT_EQ(api::set_operators(file.c_str()), 1);
  EXPECT_TRUE(engine().find_engine->class_definitions().empty());
}

}  // namespace
}  // namespace tenvik
