#pragma once
// The command line of tenvik-bench: one driver, where its files come from,
// its string pairs and patterns, and its options as flags.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tenvik::bench {

struct BenchOptions {
  std::string driver;
  std::string library_folder;  // empty: the host's own folder
  // Files: a ".sfl" list (the scan list, or the list file of the _f forms),
  // or a folder walked for a pattern.
  std::string list_file;
  std::string folder;
  std::string pattern = "*";
  bool recurse = true;
  std::string result_file;  // _f forms; default: the list file + ".rlt"
  std::string report_file;
  // String pairs: a ".rsl" file and/or pairs given as FIND=REPLACEMENT.
  std::string pair_file;
  std::vector<std::pair<std::string, std::string>> pairs;
  // Block pattern (SetPattern main text) or tags (SetPatternTag).
  std::string find_text;
  std::string start_tag, end_tag;
  std::string exclusion_text;
  std::string replacement;
  // Each match's own replacement: from a replace-list file, or from the
  // matches of a replace pattern (match number 0 pairs them by position).
  std::string replace_list_file;
  std::string replace_pattern;
  int32_t replace_match = 0;
  std::string keyword = "#";
  int32_t start = 1, increment = 1;
  bool reset = false;
  bool case_sensitive = true, whole_word = false, text_check = false;
  bool expression = false, caret = false, inside = false;
  int32_t review_answer = -1;  // -1: no review
  bool safe_copy = false;
  std::string undo_file, error_file;
  int32_t block_mode = 0, case_mode = 1;
  bool status_to_stderr = false;
  bool per_file = false;
  bool time_driver = false;  // the listing's, the driver's and Terminate's times on stderr
};

// The one command that is not a driver: it restores the files of the undo list.
inline constexpr const char* kUndo = "Undo";

// The options, or the reason the command line is not usable.
struct ParsedCommandLine {
  std::optional<BenchOptions> options;
  std::string error;
};
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
const char* Usage();

}  // namespace tenvik::bench
