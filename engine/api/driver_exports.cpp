// The find, report and replace drivers as numbered exports.
#include "api/exports.h"
#include "api/guard.h"
#include "drivers/find_drivers.h"
#include "drivers/replace_drivers.h"
#include "state/engine.h"

namespace tenvik::api {

namespace {

// The process-wide objects a run works on; none while they do not exist.
drivers::EngineParts Parts() {
  // A default EngineParts is returned when the engine does not exist. The pointers are borrowed
  // from the engine's objects, not owned, and are valid only until those objects are taken down.
  drivers::EngineParts parts;
  if (!EngineExists()) return parts;
  EngineObjects& e = engine();
  parts.scan_list = e.scan_finder.get();
  parts.result_list = e.result_list.get();
  parts.no_match_list = e.no_match_list.get();
  parts.error_list = e.error_list.get();
  parts.string_pairs = e.string_pair_list.get();
  parts.replace_list = e.replace_list.get();
  parts.find = e.find_engine.get();
  parts.exclusion = e.exclusion_engine.get();
  parts.replace = e.replace_engine.get();
  parts.view = e.match_view.get();
  parts.undo = e.undo_store.get();
  parts.error_file = e.error_log->file();
  return parts;
}

// The exported calls take int32 flags. Any nonzero value counts as true.
drivers::RunFlags Flags(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                        int32_t review, int32_t inside) {
  drivers::RunFlags flags;
  flags.search.case_sensitive = case_sensitive != 0;
  flags.search.whole_word = whole_word != 0;
  flags.text_check = text_check != 0;
  flags.review = review != 0;
  flags.inside = inside != 0;
  return flags;
}

// The defaults let the exports that work on the current items pass only the flags and the report
// file. The _f exports also pass list_file and result_file.
drivers::FindArgs Find(drivers::RunFlags flags, const char* report_file, int32_t expression = 0,
                       int32_t caret = 0, const char* list_file = nullptr,
                       const char* result_file = nullptr) {
  drivers::FindArgs args;
  args.flags = flags;
  args.report_file = report_file;
  args.expression = expression != 0;
  args.caret = caret != 0;
  args.list_file = list_file;
  args.result_file = result_file;
  return args;
}

// Turns safe_copy and caret into bools. The text, numbering and case fields are set afterwards by
// the caller, depending on the export.
drivers::ReplaceArgs Replace(drivers::RunFlags flags, int32_t safe_copy, int32_t caret,
                             const char* list_file = nullptr, const char* result_file = nullptr) {
  drivers::ReplaceArgs args;
  args.flags = flags;
  args.safe_copy = safe_copy != 0;
  args.caret = caret != 0;
  args.list_file = list_file;
  args.result_file = result_file;
  return args;
}

// block_mode and replace_pattern_match are passed on as numbers, unchanged. Only replace_list and
// replace_pattern are turned into bools.
void SetBlock(drivers::ReplaceArgs& args, const char* replacement, int32_t block_mode,
              int32_t replace_list, int32_t replace_pattern, int32_t replace_pattern_match) {
  args.replacement = replacement;
  args.block_mode = block_mode;
  args.replace_list = replace_list != 0;
  args.replace_pattern = replace_pattern != 0;
  args.replace_pattern_match = replace_pattern_match;
}

// The leading true switches numbering on for the run. Only reset is turned into a bool; keyword,
// start and increment are passed on as given.
drivers::Numbering Numbered(const char* keyword, int32_t start, int32_t increment, int32_t reset) {
  return drivers::Numbering{true, keyword, start, increment, reset != 0};
}

}  // namespace

int32_t FindBlock(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                  const char* report_file, int32_t review, int32_t inside) {
  // Each export hands Guarded its own name and -1, with its work inside a lambda. Parts() is
  // therefore built at call time, after any Initialize or Terminate before it.
  return Guarded("FindBlock", -1, [&] {
    const auto flags = Flags(case_sensitive, whole_word, text_check, review, inside);
    // The last argument is false for each export without the _f suffix and true for each export
    // with it, matching whether list and result files are passed.
    return drivers::FindBlock(Parts(), "FindBlock", Find(flags, report_file), false);
  });
}

int32_t FindBlock_f(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                    const char* report_file, int32_t review, const char* list_file,
                    const char* result_file, int32_t inside) {
  // Same as FindBlock, plus the list and result files. Expression and caret are fixed at 0 here.
  return Guarded("FindBlock_f", -1, [&] {
    const auto flags = Flags(case_sensitive, whole_word, text_check, review, inside);
    return drivers::FindBlock(Parts(), "FindBlock_f", Find(flags, report_file, 0, 0, list_file, result_file),
                              true);
  });
}

int32_t FindString(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                   const char* report_file, int32_t expression, int32_t caret, int32_t review,
                   int32_t inside) {
  // FindString is the only find export that also passes expression and caret through Find.
  return Guarded("FindString", -1, [&] {
    const auto flags = Flags(case_sensitive, whole_word, text_check, review, inside);
    return drivers::FindString(Parts(), "FindString", Find(flags, report_file, expression, caret), false);
  });
}

int32_t FindString_f(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                     const char* report_file, int32_t expression, int32_t caret, int32_t review,
                     const char* list_file, const char* result_file, int32_t inside) {
  return Guarded("FindString_f", -1, [&] {
    const auto flags = Flags(case_sensitive, whole_word, text_check, review, inside);
    return drivers::FindString(Parts(),
        "FindString_f", Find(flags, report_file, expression, caret, list_file, result_file), true);
  });
}

int32_t FindExcludedArea(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                         const char* report_file) {
  // Review and inside are fixed at 0, and the driver takes no trailing bool.
  return Guarded("FindExcludedArea", -1, [&] {
    const auto flags = Flags(case_sensitive, whole_word, text_check, 0, 0);
    return drivers::FindExcludedArea(Parts(), "FindExcludedArea", Find(flags, report_file));
  });
}

// The replacement text comes first among the parameters and caret comes last. This order differs
// from the order in which they reach the drivers.
int32_t ReplaceBlock(const char* replacement, int32_t case_sensitive, int32_t whole_word,
                     int32_t text_check, int32_t review, int32_t safe_copy, int32_t block_mode,
                     int32_t replace_list, int32_t replace_pattern, int32_t replace_pattern_match,
                     int32_t inside, int32_t caret) {
  // Block replaces leave args.expression untouched. Only the string replaces below set it.
  return Guarded("ReplaceBlock", -1, [&] {
    auto args =
        Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy, caret);
    SetBlock(args, replacement, block_mode, replace_list, replace_pattern, replace_pattern_match);
    return drivers::ReplaceBlock(Parts(), "ReplaceBlock", args, false);
  });
}

// In this parameter list, list_file and result_file sit between safe_copy and block_mode.
int32_t ReplaceBlock_f(const char* replacement, int32_t case_sensitive, int32_t whole_word,
                       int32_t text_check, int32_t review, int32_t safe_copy, const char* list_file,
                       const char* result_file, int32_t block_mode, int32_t replace_list,
                       int32_t replace_pattern, int32_t replace_pattern_match, int32_t inside,
                       int32_t caret) {
  return Guarded("ReplaceBlock_f", -1, [&] {
    auto args = Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy,
                        caret, list_file, result_file);
    SetBlock(args, replacement, block_mode, replace_list, replace_pattern, replace_pattern_match);
    return drivers::ReplaceBlock(Parts(), "ReplaceBlock_f", args, true);
  });
}

int32_t ReplaceBlockNbr(const char* replacement, int32_t case_sensitive, int32_t whole_word,
                        int32_t text_check, const char* keyword, int32_t start, int32_t increment,
                        int32_t reset, int32_t review, int32_t safe_copy, int32_t block_mode,
                        int32_t replace_list, int32_t replace_pattern,
                        int32_t replace_pattern_match, int32_t inside, int32_t caret) {
  // Numbering is set after SetBlock and otherwise follows ReplaceBlock exactly, under its own
  // name.
  return Guarded("ReplaceBlockNbr", -1, [&] {
    auto args =
        Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy, caret);
    SetBlock(args, replacement, block_mode, replace_list, replace_pattern, replace_pattern_match);
    args.numbering = Numbered(keyword, start, increment, reset);
    return drivers::ReplaceBlock(Parts(), "ReplaceBlockNbr", args, false);
  });
}

int32_t ReplaceBlockNbr_f(const char* replacement, int32_t case_sensitive, int32_t whole_word,
                          int32_t text_check, const char* keyword, int32_t start, int32_t increment,
                          int32_t reset, int32_t review, int32_t safe_copy, const char* list_file,
                          const char* result_file, int32_t block_mode, int32_t replace_list,
                          int32_t replace_pattern, int32_t replace_pattern_match, int32_t inside,
                          int32_t caret) {
  // Combines ReplaceBlock_f's files with ReplaceBlockNbr's numbering.
  return Guarded("ReplaceBlockNbr_f", -1, [&] {
    auto args = Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy,
                        caret, list_file, result_file);
    SetBlock(args, replacement, block_mode, replace_list, replace_pattern, replace_pattern_match);
    args.numbering = Numbered(keyword, start, increment, reset);
    return drivers::ReplaceBlock(Parts(), "ReplaceBlockNbr_f", args, true);
  });
}

int32_t ReplaceString(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                      int32_t expression, int32_t caret, int32_t review, int32_t safe_copy,
                      int32_t inside) {
  // String replaces take no replacement text here. expression is set on args directly, since
  // Replace does not take it.
  return Guarded("ReplaceString", -1, [&] {
    auto args =
        Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy, caret);
    args.expression = expression != 0;
    return drivers::ReplaceString(Parts(), "ReplaceString", args, false);
  });
}

int32_t ReplaceString_f(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                        int32_t expression, int32_t caret, int32_t review, int32_t safe_copy,
                        const char* list_file, const char* result_file, int32_t inside) {
  // Like ReplaceString, with the list and result files passed through Replace.
  return Guarded("ReplaceString_f", -1, [&] {
    auto args = Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy,
                        caret, list_file, result_file);
    args.expression = expression != 0;
    return drivers::ReplaceString(Parts(), "ReplaceString_f", args, true);
  });
}

int32_t ReplaceStringNbr(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                         int32_t expression, int32_t caret, const char* keyword, int32_t start,
                         int32_t increment, int32_t reset, int32_t review, int32_t safe_copy,
                         int32_t inside) {
  // Numbering is added to the ReplaceString arguments; the keyword pointer is passed on as given.
  return Guarded("ReplaceStringNbr", -1, [&] {
    auto args =
        Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy, caret);
    args.expression = expression != 0;
    args.numbering = Numbered(keyword, start, increment, reset);
    return drivers::ReplaceString(Parts(), "ReplaceStringNbr", args, false);
  });
}

int32_t ReplaceStringNbr_f(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                           int32_t expression, int32_t caret, const char* keyword, int32_t start,
                           int32_t increment, int32_t reset, int32_t review, int32_t safe_copy,
                           const char* list_file, const char* result_file, int32_t inside) {
  // Combines the files of ReplaceString_f with the numbering of ReplaceStringNbr.
  return Guarded("ReplaceStringNbr_f", -1, [&] {
    auto args = Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy,
                        caret, list_file, result_file);
    args.expression = expression != 0;
    args.numbering = Numbered(keyword, start, increment, reset);
    return drivers::ReplaceString(Parts(), "ReplaceStringNbr_f", args, true);
  });
}

int32_t change_case_i(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                      int32_t review, int32_t safe_copy, int32_t case_mode, int32_t inside) {
  // Caret is fixed at 0. case_mode is passed on as a number, unchanged.
  return Guarded("change_case_i", -1, [&] {
    auto args =
        Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy, 0);
    args.case_mode = case_mode;
    return drivers::ChangeCase(Parts(), "change_case_i", args, false);
  });
}

int32_t change_case_f(int32_t case_sensitive, int32_t whole_word, int32_t text_check,
                      int32_t review, int32_t safe_copy, const char* list_file,
                      const char* result_file, int32_t case_mode, int32_t inside) {
  // Like change_case_i, with the list and result files. The trailing true matches the other _f
  // exports.
  return Guarded("change_case_f", -1, [&] {
    auto args = Replace(Flags(case_sensitive, whole_word, text_check, review, inside), safe_copy, 0,
                        list_file, result_file);
    args.case_mode = case_mode;
    return drivers::ChangeCase(Parts(), "change_case_f", args, true);
  });
}

}  // namespace tenvik::api

namespace tenvik {

// Each of the 15 exports defined above appears here exactly once, though in a different order. The
// table is built on the first call and kept for the rest of the program.
std::span<const TvExportEntry> DriverExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(FindBlock),          TV_EXPORT_ENTRY(FindString),
      TV_EXPORT_ENTRY(ReplaceBlock),       TV_EXPORT_ENTRY(ReplaceString),
      TV_EXPORT_ENTRY(ReplaceBlockNbr),    TV_EXPORT_ENTRY(ReplaceStringNbr),
      TV_EXPORT_ENTRY(FindExcludedArea),   TV_EXPORT_ENTRY(ReplaceBlock_f),
      TV_EXPORT_ENTRY(ReplaceBlockNbr_f),  TV_EXPORT_ENTRY(ReplaceString_f),
      TV_EXPORT_ENTRY(ReplaceStringNbr_f), TV_EXPORT_ENTRY(FindBlock_f),
      TV_EXPORT_ENTRY(FindString_f),       TV_EXPORT_ENTRY(change_case_i),
      TV_EXPORT_ENTRY(change_case_f),
  };
  // The array is static, so the span still points at valid entries after the function returns.
  return entries;
}

}  // namespace tenvik
