// The command line of tenvik-bench: what each option sets, and the command
// lines it refuses with a reason.
#include <gtest/gtest.h>

#include "bench_options.h"

namespace tenvik::bench {
namespace {

using Arguments = std::vector<std::string>;

// Sets every option at once. The first bare argument is taken as the driver name.
TEST(BenchOptions, EachOptionSetsItsField) {
  // "c=d=e" splits at its first '=', so the replacement keeps the later ones. --start takes a
  // negative number, and --tags takes two values.
  const ParsedCommandLine parsed = ParseCommandLine(
      {"ReplaceStringNbr_f", "--list", "files.sfl", "--pair", "a=b", "--pair", "c=d=e",
       "--keyword", "@", "--start", "-2", "--increment", "3", "--reset", "--review", "7",
       "--ignore-case", "--whole-word", "--text-check", "--expression", "--caret", "--inside",
       "--undo", "--undo-file", "u.txt", "--tags", "<a>", "</a>", "--block-mode", "2",
       "--case-mode", "0", "--status", "--per-file", "--no-recurse", "--time"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const BenchOptions& o = *parsed.options;
  EXPECT_EQ(o.driver, "ReplaceStringNbr_f");
  EXPECT_EQ(o.list_file, "files.sfl");
  // Without --result, the result file is the list file's name with ".rlt" appended: "files.sfl"
  // becomes "files.sfl.rlt".
  EXPECT_EQ(o.result_file, "files.sfl.rlt");
  const std::vector<std::pair<std::string, std::string>> pairs{{"a", "b"}, {"c", "d=e"}};
  EXPECT_EQ(o.pairs, pairs);
  EXPECT_EQ(o.keyword, "@");
  EXPECT_EQ(o.start, -2);
  EXPECT_EQ(o.increment, 3);
  EXPECT_TRUE(o.reset);
  EXPECT_EQ(o.review_answer, 7);  // passed on as it is: an answer outside 0..3 fails the run
  // --ignore-case clears case_sensitive, which is true by default, as the folder-run test shows.
  EXPECT_FALSE(o.case_sensitive);
  EXPECT_TRUE(o.whole_word && o.text_check && o.expression && o.caret && o.inside);
  // --undo is what sets safe_copy.
  EXPECT_TRUE(o.safe_copy);
  EXPECT_EQ(o.undo_file, "u.txt");
  EXPECT_EQ(o.start_tag, "<a>");
  EXPECT_EQ(o.end_tag, "</a>");
  EXPECT_EQ(o.block_mode, 2);
  EXPECT_EQ(o.case_mode, 0);
  EXPECT_TRUE(o.status_to_stderr && o.per_file && o.time_driver);
  // --no-recurse clears recurse, which is on by default.
  EXPECT_FALSE(o.recurse);
}

TEST(BenchOptions, DefaultsOfAFolderRun) {
  const ParsedCommandLine parsed = ParseCommandLine({"FindBlock", "--folder", "/tmp"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const BenchOptions& o = *parsed.options;
  EXPECT_EQ(o.pattern, "*");
  EXPECT_TRUE(o.recurse);
  EXPECT_TRUE(o.case_sensitive);
  // -1 stands for no review answer, unlike the 7 passed through above.
  EXPECT_EQ(o.review_answer, -1);
  // Only a --list run derives a result file name; a folder run leaves it empty.
  EXPECT_TRUE(o.result_file.empty());
  EXPECT_EQ(o.keyword, "#");
  EXPECT_EQ(o.start, 1);
  EXPECT_EQ(o.increment, 1);
}

TEST(BenchOptions, UndoNeedsOnlyTheUndoFile) {
  // Undo is accepted with neither --list nor --folder, whereas FindBlock alone is refused with
  // "name the files".
  const ParsedCommandLine parsed = ParseCommandLine({"Undo", "--undo-file", "/u/undo_list.txt"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->undo_file, "/u/undo_list.txt");
}

TEST(BenchOptions, AGivenResultFileIsKept) {
  const ParsedCommandLine parsed =
      ParseCommandLine({"FindBlock_f", "--list", "a.sfl", "--result", "out.rlt"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  // A result file given with --result replaces the name derived from the list.
  EXPECT_EQ(parsed.options->result_file, "out.rlt");
}

// Each row gives the label that names the instance, the arguments to parse and the exact error
// text expected.
struct RefusedCase {
  const char* label;
  Arguments arguments;
  const char* error;
};
// gtest prints the label in failure messages instead of the struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class RefusedCommandLines : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLines, NameTheReason) {
  const ParsedCommandLine parsed = ParseCommandLine(GetParam().arguments);
  // A refused command line yields no options at all, along with its reason.
  EXPECT_FALSE(parsed.options);
  EXPECT_EQ(parsed.error, GetParam().error);
}

// "4294967296" is 2^32 and is refused with the same message as the trailing "x". "=b" is refused
// because its find text is empty. The two_drivers error names the second bare argument. The labels
// contain only letters and underscores, so they can serve as test names.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLines,
    ::testing::Values(
        RefusedCase{"no_driver", {"--folder", "/tmp"}, "no driver named"},
        RefusedCase{"two_drivers", {"FindBlock", "FindString"},
                    "more than one driver named: FindString"},
        RefusedCase{"no_files", {"FindBlock"}, "name the files with --list or --folder"},
        RefusedCase{"list_form_without_list", {"FindBlock_f", "--folder", "/tmp"},
                    "FindBlock_f needs --list"},
        RefusedCase{"unknown_option", {"FindBlock", "--folder", "/tmp", "--fast"},
                    "unknown option --fast"},
        RefusedCase{"missing_value", {"FindBlock", "--folder"}, "--folder needs a value"},
        RefusedCase{"number_with_tail", {"FindBlock", "--folder", "/", "--start", "1x"},
                    "bad value for --start"},
        RefusedCase{"number_too_large", {"FindBlock", "--folder", "/", "--start", "4294967296"},
                    "bad value for --start"},
        RefusedCase{"pair_without_equals", {"ReplaceString", "--folder", "/", "--pair", "ab"},
                    "bad value for --pair"},
        RefusedCase{"pair_without_find_text", {"ReplaceString", "--folder", "/", "--pair", "=b"},
                    "bad value for --pair"},
        RefusedCase{"undo_without_undo_file", {"Undo", "--folder", "/"},
                    "Undo needs --undo-file"},
        RefusedCase{"tags_with_one_value", {"FindBlock", "--folder", "/", "--tags", "<a>"},
                    "--tags needs START and END"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::bench
