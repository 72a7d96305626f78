/*
 * Builds a table of every export that writes to a path its caller names, each wrapped in a lambda
 * of one shared signature so that tables of targets can aim each of them anywhere. Only some
 * lambdas use the list file. It sets the folder FindFiles searches, the list a list-file run
 * reads, or the file beside which a list run's report is written. The AfterAReplaceRun fixture
 * runs a real replace first, so that an undo list, an error file and a list file exist for these
 * outputs to be aimed at.
 */
#include "drivers/engine_outputs.h"

#include <filesystem>

#include "api/exports.h"

namespace tenvik::testing {

namespace {
// Only the first two of the 16 entries are 1; the rest are zero.
const uint8_t kColumns[16] = {1, 1};
}  // namespace

const std::vector<EngineOutput>& EngineOutputs() {
  // A function-local static is built once and never changed afterwards, so the element pointers
  // kept by EveryOutputAt stay valid for the whole test program.
  static const std::vector<EngineOutput> outputs = {
      {"report", "FindString",
       [](const char* path, const std::string&) {
         return api::FindString(1, 0, 0, path, 0, 0, 0, 0);
       },
       0},
      {"report_of_a_list_run", "FindBlock_f",
       [](const char* path, const std::string& list_file) {
         // For a list file ".../tree/list.sfl" the report goes to ".../tree/list.sfl.rlt".
         const std::string result = list_file + ".rlt";
         return api::FindBlock_f(1, 0, 0, path, 0, list_file.c_str(), result.c_str(), 0);
       },
       0},
      {"result_file", "FindString_f",
       [](const char* path, const std::string& list_file) {
         return api::FindString_f(1, 0, 0, "", 0, 0, 0, list_file.c_str(), path, 0);
       }},
      {"result_file_of_a_replace", "ReplaceString_f",
       [](const char* path, const std::string& list_file) {
         return api::ReplaceString_f(1, 0, 0, 0, 0, 0, 0, list_file.c_str(), path, 0);
       }},
      {"found_paths", "FindFiles",
       [](const char* path, const std::string& list_file) {
         const std::string spec =
             "0" + std::filesystem::path(list_file).parent_path().string() + "/*.txt";
         return api::FindFiles(TV_FOLDER_LIST, spec.c_str(), kColumns, path);
       }},
      {"file_list", "SaveFileList",
       [](const char* path, const std::string&) { return api::SaveFileList(path); }},
      {"result_list", "SaveResultFileList",
       [](const char* path, const std::string&) {
         return api::SaveResultFileList(TV_SCAN_LIST, path, 0);
       }},
      {"selection", "SaveSelection",
       [](const char* path, const std::string&) {
         return api::SaveSelection(TV_SCAN_LIST, path, ",", kColumns);
       }},
      {"string_pairs", "SaveStringPair",
       [](const char* path, const std::string&) { return api::SaveStringPair(path, 0); }},
      {"replace_values", "save_replace_list",
       [](const char* path, const std::string&) { return api::save_replace_list(path); }},
      {"matches", "save_occurrences",
       [](const char* path, const std::string&) { return api::save_occurrences(path, ","); }},
  };
  return outputs;
}

void AfterAReplaceRun::SetUp() {
  DriverTest::SetUp();
  // The undo file is set before the run, so that the replace records its undo list and safe copy.
  ASSERT_EQ(api::SetUndoFile(temp_.File("data/undo/undo_list.txt").c_str()), 1);
  AddFile("tree/a.txt", "needle");
  SetFind("needle");
  AddPair("needle", "pin");
  // One match in tree/a.txt gives an answer of 1, and one undo entry follows.
  ASSERT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(api::GetUndoList(), 1);
  // This is written after the run, so the error file holds exactly this earlier record.
  temp_.Write("Error.log", "earlier records\r\n");
  list_file_ = temp_.Write("tree/list.sfl", temp_.File("tree/a.txt") + "\r\n");
}

}  // namespace tenvik::testing
