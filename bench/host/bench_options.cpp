/*
 * ParseCommandLine turns the arguments into BenchOptions through two lookup tables. One table
 * holds options that take a value, each bound to a setter that writes into a local BenchOptions;
 * the other holds bare flags. --tags takes two values. The first word not starting with "--" names
 * the driver, and a second such word is an error. The combination is checked after the loop, and
 * any error comes back as text with no options.
 */
#include "bench_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace tenvik::bench {

namespace {

// The whole string must be a base-10 int32, so "12x", "", "+5" and "3000000000" all fail; a
// leading '-' is accepted.
bool ToInt(const std::string& text, int32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* Usage() {
  return "usage: tenvik-bench DRIVER [options]\n"
         "  DRIVER: FindBlock FindString FindExcludedArea FindBlock_f FindString_f\n"
         "          ReplaceBlock ReplaceString ReplaceBlockNbr ReplaceStringNbr\n"
         "          ReplaceBlock_f ReplaceString_f ReplaceBlockNbr_f ReplaceStringNbr_f\n"
         "          change_case_i change_case_f\n"
         "          Undo (restores every file the undo list of --undo-file names)\n"
         "files:    --list FILE.sfl | --folder DIR [--pattern '*.txt'] [--no-recurse]\n"
         "          --result FILE (list-file forms; default FILE.sfl.rlt)  --report FILE.rep\n"
         "pairs:    --pairs FILE.rsl  --pair FIND=REPLACEMENT (repeatable)\n"
         "block:    --find TEXT | --tags START END  --exclude TEXT  --replacement TEXT\n"
         "          --replace-list FILE | --replace-pattern TEXT [--replace-match N]\n"
         "numbers:  --keyword K --start N --increment N --reset\n"
         "options:  --ignore-case --whole-word --text-check --expression --caret --inside\n"
         "          --review ANSWER (0-3, given to every review)  --undo --undo-file PATH\n"
         "          --error-file PATH --block-mode N --case-mode N\n"
         "output:   --status (status texts to stderr)  --per-file (flag and path of every\n"
         "          result-list entry)  --time (the listing's, the driver's and Terminate's\n"
         "          own times to stderr, with the processor time of the calling thread and\n"
         "          of all threads beside the first two)  --lib DIR (folder of libTenvik130.so)\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  BenchOptions o;
  ParsedCommandLine parsed;
  using Setter = std::function<bool(const std::string&)>;
  // Setters capture fields of o by reference; both tables are local to this call, so they never
  // outlive o.
  auto text = [](std::string& field) {
    return Setter([&field](const std::string& v) {
      field = v;
      return true;
    });
  };
  auto number = [](int32_t& field) {
    return Setter([&field](const std::string& v) { return ToInt(v, field); });
  };
  const std::map<std::string, Setter> valued{{"--lib", text(o.library_folder)},
                                             {"--list", text(o.list_file)},
                                             {"--folder", text(o.folder)},
                                             {"--pattern", text(o.pattern)},
                                             {"--result", text(o.result_file)},
                                             {"--report", text(o.report_file)},
                                             {"--pairs", text(o.pair_file)},
                                             {"--find", text(o.find_text)},
                                             {"--exclude", text(o.exclusion_text)},
                                             {"--replacement", text(o.replacement)},
                                             {"--replace-list", text(o.replace_list_file)},
                                             {"--replace-pattern", text(o.replace_pattern)},
                                             {"--replace-match", number(o.replace_match)},
                                             {"--keyword", text(o.keyword)},
                                             {"--start", number(o.start)},
                                             {"--increment", number(o.increment)},
                                             {"--review", number(o.review_answer)},
                                             {"--undo-file", text(o.undo_file)},
                                             {"--error-file", text(o.error_file)},
                                             {"--block-mode", number(o.block_mode)},
                                             {"--case-mode", number(o.case_mode)},
                                             {"--pair", [&o](const std::string& v) {
                                                // The split happens at the first '=', so "a=b=c"
                                                // gives find "a" and replacement "b=c"; "=x" is
                                                // refused, while "a=" is kept with an empty
                                                // replacement.
                                                const size_t eq = v.find('=');
                                                if (eq == std::string::npos || eq == 0)
                                                  return false;
                                                o.pairs.emplace_back(v.substr(0, eq),
                                                                     v.substr(eq + 1));
                                                return true;
                                              }}};
  const std::map<std::string, std::function<void()>> flags{
      {"--no-recurse", [&o] { o.recurse = false; }},
      {"--reset", [&o] { o.reset = true; }},
      {"--ignore-case", [&o] { o.case_sensitive = false; }},
      {"--whole-word", [&o] { o.whole_word = true; }},
      {"--text-check", [&o] { o.text_check = true; }},
      {"--expression", [&o] { o.expression = true; }},
      {"--caret", [&o] { o.caret = true; }},
      {"--inside", [&o] { o.inside = true; }},
      {"--undo", [&o] { o.safe_copy = true; }},
      {"--status", [&o] { o.status_to_stderr = true; }},
      {"--per-file", [&o] { o.per_file = true; }},
      {"--time", [&o] { o.time_driver = true; }}};

  // Flags are tested first, then --tags, then valued options. The next argument is always taken as
  // the value, even when it starts with "--", so "--find --caret" sets the find text to "--caret".
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (auto f = flags.find(arg); f != flags.end()) {
      f->second();
    } else if (arg == "--tags") {
      // Both START and END must follow, which means two more arguments after --tags.
      if (i + 2 >= arguments.size()) return {std::nullopt, "--tags needs START and END"};
      o.start_tag = arguments[++i];
      o.end_tag = arguments[++i];
    } else if (auto v = valued.find(arg); v != valued.end()) {
      if (i + 1 >= arguments.size()) return {std::nullopt, arg + " needs a value"};
      if (!v->second(arguments[++i])) return {std::nullopt, "bad value for " + arg};
    } else if (arg.rfind("--", 0) == 0) {
      return {std::nullopt, "unknown option " + arg};
    } else if (o.driver.empty()) {
      o.driver = arg;
    } else {
      return {std::nullopt, "more than one driver named: " + arg};
    }
  }
  if (o.driver.empty()) return {std::nullopt, "no driver named"};
  // Undo needs no files, only the undo file, so the file checks below are skipped for it.
  if (o.driver == kUndo) {
    if (o.undo_file.empty()) return {std::nullopt, "Undo needs --undo-file"};
    parsed.options = std::move(o);
    return parsed;
  }
  if (o.list_file.empty() && o.folder.empty()) {
    return {std::nullopt, "name the files with --list or --folder"};
  }
  // A driver is a _f form when its name is longer than 2 and ends in "_f". For example,
  // FindBlock_f with --list a.sfl and no --result gets the result file "a.sfl.rlt". A _f driver
  // given only --folder passes the check above but fails here.
  const bool list_form = o.driver.size() > 2 && o.driver.compare(o.driver.size() - 2, 2, "_f") == 0;
  if (list_form && o.list_file.empty()) return {std::nullopt, o.driver + " needs --list"};
  if (list_form && o.result_file.empty()) o.result_file = o.list_file + ".rlt";
  parsed.options = std::move(o);
  return parsed;
}

}  // namespace tenvik::bench
