// A replace run that cannot start answers -1 before it empties the undo
// folder: the last run's undo list and safe copies stay as they were.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/exports.h"
#include "driver_fixture.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

// What is missing when the run is called.
enum class Fault { kNoFindPattern, kNoReplacePattern, kNegativeReplaceMatch, kPairWithoutFindText };

// One refused run: `fault` picks the setup step that breaks the start, and `run` calls one driver
// with the list and result paths, which only the list-form drivers use.
struct RefusedRun {
  const char* label;
  Fault fault;
  int32_t (*run)(const char* list, const char* result);
};
// Makes gtest print a case by its label rather than by the bytes of the struct.
void PrintTo(const RefusedRun& c, std::ostream* os) { *os << c.label; }

class RunStart : public DriverTest, public ::testing::WithParamInterface<RefusedRun> {
 protected:
  // The undo list lives in the undo folder, where safe copies are named after the file with a
  // suffix, as the copy checked below shows (changed.txt_0).
  std::string undo_list_ = temp_.File("undo/undo_list.txt");
};

// A run that succeeds fills the undo folder first, so a refused run has state to keep.
TEST_P(RunStart, KeepsTheLastRunsUndo) {
  ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
  const std::string changed = AddFile("changed.txt", "needle");
  SetFind("needle");
  // Replaces "needle" with "pin" with case sensitive and safe copy set; the answer 1 counts
  // changed.txt, the one file that matches.
  ASSERT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 1);
  // A snapshot of the undo list, compared byte for byte after the refused run.
  const std::string undo = ReadFile(undo_list_);
  const std::string copy = temp_.File("undo/changed.txt_0");
  // The safe copy holds changed.txt as it was before the replace.
  ASSERT_TRUE(SameBytes(ReadFile(copy), "needle"));

  const std::string target = AddFile("target.txt", "needle pin");
  // The list names the target on one CRLF-ended line; the result file sits beside it with ".rlt"
  // added.
  const std::string list = temp_.Write("files.sfl", target + "\r\n");
  const std::string result = list + ".rlt";
  // A valid pair, so the string drivers meet only the fault the switch adds.
  AddPair("needle", "x");
  switch (GetParam().fault) {
    case Fault::kNoFindPattern:
      // The call answers -1, and each kNoFindPattern driver must then answer -1 too.
      ASSERT_EQ(api::SetPattern("", "", "", 0, 0, 0, 0, 0, 0), -1);  // an empty block field
      break;
    case Fault::kNoReplacePattern:
      ASSERT_EQ(api::set_replace_pattern("", "", "", 0, 0, 0, 0, 0, 0), -1);
      break;
    case Fault::kNegativeReplaceMatch:
      // Here the pattern is accepted; the fault lies in the -1 the driver itself passes.
      ASSERT_EQ(api::set_replace_pattern("", "pin", "", 0, 0, 0, 0, 0, 0), 1);
      break;
    case Fault::kPairWithoutFindText:
      // The string drivers must refuse the run even though this empty pair is not selected.
      AddPair("", "y", false);  // not even selected
      break;
  }
  // -1 is the only answer for a run that cannot start.
  EXPECT_EQ(GetParam().run(list.c_str(), result.c_str()), -1);
  // The undo list is unchanged, so the refusal came before the undo folder was emptied.
  EXPECT_TRUE(SameBytes(ReadFile(undo_list_), undo));
  EXPECT_TRUE(SameBytes(ReadFile(copy), "needle"));
  // changed.txt keeps the first run's "pin": nothing was undone.
  EXPECT_TRUE(SameBytes(ReadFile(changed), "pin"));
  // The target still holds "needle", which the pattern and pair would match, so nothing was
  // replaced.
  EXPECT_TRUE(SameBytes(ReadFile(target), "needle pin"));
}

// Flags, in order: case sensitive, whole word, text check, review, safe copy.
INSTANTIATE_TEST_SUITE_P(
    Refused, RunStart,
    ::testing::Values(
        RefusedRun{"ReplaceBlock_without_pattern", Fault::kNoFindPattern,
                   [](const char*, const char*) {
                     return api::ReplaceBlock("x", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
                   }},
        RefusedRun{"ReplaceBlock_f_without_pattern", Fault::kNoFindPattern,
                   [](const char* list, const char* result) {
                     // The same call as above in list form, with the list and result paths after
                     // the five flags.
                     return api::ReplaceBlock_f("x", 1, 0, 0, 0, 1, list, result, 0, 0, 0, 0, 0,
                                                0);
                   }},
        RefusedRun{"ReplaceBlockNbr_without_pattern", Fault::kNoFindPattern,
                   [](const char*, const char*) {
                     return api::ReplaceBlockNbr("x#", 1, 0, 0, "#", 1, 1, 0, 0, 1, 0, 0, 0, 0, 0,
                                                 0);
                   }},
        RefusedRun{"ReplaceBlockNbr_f_without_pattern", Fault::kNoFindPattern,
                   [](const char* list, const char* result) {
                     return api::ReplaceBlockNbr_f("x#", 1, 0, 0, "#", 1, 1, 0, 0, 1, list, result,
                                                   0, 0, 0, 0, 0, 0);
                   }},
        RefusedRun{"change_case_i_without_pattern", Fault::kNoFindPattern,
                   [](const char*, const char*) { return api::change_case_i(1, 0, 0, 0, 1, 1, 0); }},
        RefusedRun{"change_case_f_without_pattern", Fault::kNoFindPattern,
                   [](const char* list, const char* result) {
                     // The case change drivers are refused as well when no find pattern was set.
                     return api::change_case_f(1, 0, 0, 0, 1, list, result, 1, 0);
                   }},
        RefusedRun{"ReplaceBlock_without_replace_pattern", Fault::kNoReplacePattern,
                   [](const char*, const char*) {
                     // Empty replace text with the ninth argument set to 1, in the case where the
                     // replace pattern call was refused.
                     return api::ReplaceBlock("", 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0);
                   }},
        RefusedRun{"ReplaceBlockNbr_f_without_replace_pattern", Fault::kNoReplacePattern,
                   [](const char* list, const char* result) {
                     return api::ReplaceBlockNbr_f("", 1, 0, 0, "#", 1, 1, 0, 0, 1, list, result,
                                                   0, 0, 1, 0, 0, 0);
                   }},
        RefusedRun{"ReplaceBlock_with_negative_replace_match", Fault::kNegativeReplaceMatch,
                   [](const char*, const char*) {
                     // The same call with -1 as the tenth argument, while the replace pattern
                     // "pin" was accepted.
                     return api::ReplaceBlock("", 1, 0, 0, 0, 1, 0, 0, 1, -1, 0, 0);
                   }},
        RefusedRun{"ReplaceString_with_empty_pair", Fault::kPairWithoutFindText,
                   [](const char*, const char*) {
                     // ReplaceString takes no find text: its pairs, the empty one among them,
                     // supply it.
                     return api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0);
                   }},
        RefusedRun{"ReplaceString_f_with_empty_pair", Fault::kPairWithoutFindText,
                   [](const char* list, const char* result) {
                     return api::ReplaceString_f(1, 0, 0, 0, 0, 0, 1, list, result, 0);
                   }},
        RefusedRun{"ReplaceStringNbr_with_empty_pair", Fault::kPairWithoutFindText,
                   [](const char*, const char*) {
                     return api::ReplaceStringNbr(1, 0, 0, 0, 0, "#", 1, 1, 0, 0, 1, 0);
                   }},
        RefusedRun{"ReplaceStringNbr_f_with_empty_pair", Fault::kPairWithoutFindText,
                   [](const char* list, const char* result) {
                     return api::ReplaceStringNbr_f(1, 0, 0, 0, 0, "#", 1, 1, 0, 0, 1, list,
                                                    result, 0);
                   }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
