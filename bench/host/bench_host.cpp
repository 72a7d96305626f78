/*
 * RunBench looks up the named driver in a table of lambdas and loads the engine library through
 * EngineBinder, from --lib or else the executable's own folder. It installs fixed callbacks, calls
 * Initialize, then prepares the files, pairs and patterns with PrepareEngine and calls the driver.
 * Afterwards it prints the answer and the sizes of the result, no-match and error lists, and each
 * of their entries with --per-file. The callbacks read two file-scope globals that RunBench sets
 * before binding. With --time, the wall-clock and processor times of preparation, the driver and
 * Terminate go to stderr.
 */
#include "bench_host.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "engine_binder.h"

namespace tenvik::bench {

namespace {

// OnPrompt2 returns this for every two-argument prompt; RunBench overwrites it with
// options.review_answer before any engine call, so the initial 1 is never seen by the engine.
int32_t g_review_answer = 1;
bool g_status_to_stderr = false;

// Converts NUL-terminated UTF-16 to UTF-8 by hand; a null pointer gives an empty string. For
// example, the pair D83D DE00 combines to 0x1F600 and is written as the four bytes F0 9F 98 80.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    char32_t c = *text;
    // At worst text[1] is the terminator, which fails the range test, so the pair check never
    // reads past the end; a matched pair consumes both units through *++text.
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Status texts reach stderr only with --status; either way the callback returns 1.
int32_t OnShowInfo(const char16_t* text) {
  if (g_status_to_stderr) std::cerr << Narrow(text) << '\n';
  return 1;
}
// Prompts with a number answer with the --review value, which is -1 when none was given; the other
// callbacks return fixed values.
int32_t OnPrompt2(const char16_t*, int32_t) { return g_review_answer; }
int32_t OnPrompt(const char16_t*) { return 1; }
int32_t OnNoInterrupt() { return 0; }
int32_t OnReport(const ProgressRecord*) { return 1; }
int32_t OnError() { return 1; }

// readlink does not terminate the buffer, so the returned length builds the string; "." stands in
// when the link cannot be read.
std::string OwnFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The calling thread's own processor time and the whole process's: beside a
// phase's time, they show whether that thread or the workers bound the
// phase, and how many processors it kept busy.
double BusyOn(clockid_t clock) {
  // The absolute value means nothing on its own; callers only subtract two readings of the same
  // clock.
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
double CallingThreadBusy() { return BusyOn(CLOCK_THREAD_CPUTIME_ID); }
double AllThreadsBusy() { return BusyOn(CLOCK_PROCESS_CPUTIME_ID); }

// Fills the scan list, the pairs and the patterns; false (with a message) when refused.
bool PrepareEngine(EngineBinder& engine, const BenchOptions& o, std::ostream& err) {
  // Every column flag is 0, so the scan list is built without any columns.
  static const uint8_t kNoColumns[TV_COLUMN_COUNT] = {};
  // The error and undo files are set before any listing; any answer other than 1 counts as a
  // refusal.
  if (!o.error_file.empty() && engine.SetErrorFile(o.error_file.c_str()) != 1) {
    err << "the error file cannot be used: " << o.error_file << '\n';
    return false;
  }
  if (!o.undo_file.empty() && engine.SetUndoFile(o.undo_file.c_str()) != 1) {
    err << "the undo file cannot be used: " << o.undo_file << '\n';
    return false;
  }
  if (!EndsWith(o.driver, "_f") && o.driver != kUndo) {
    int32_t count;
    if (!o.folder.empty()) {
      const std::string spec = std::string(o.recurse ? "1" : "0") + o.folder + "/" + o.pattern;
      count = engine.FindFiles(TV_SCAN_LIST, spec.c_str(), kNoColumns, "");
    } else {
      count = engine.LoadFileList(o.list_file.c_str(), kNoColumns);
    }
    if (count < 0) {
      err << "the scan list could not be made\n";
      return false;
    }
    // An empty scan list is accepted; its state is set only when it has entries.
    if (count > 0) engine.SetState(TV_SCAN_LIST, -1, 1);
  }
  // Pairs from the .rsl file are loaded first, then each --pair is added in command-line order;
  // the first refusal stops preparation.
  if (!o.pair_file.empty() && engine.LoadStringPair(o.pair_file.c_str()) < 0) {
    err << "the string pairs could not be loaded: " << o.pair_file << '\n';
    return false;
  }
  for (const auto& [find, replacement] : o.pairs) {
    if (engine.AddStringPair(find.c_str(), replacement.c_str()) < 0) {
      err << "the string pair is refused: " << find << '\n';
      return false;
    }
  }
  // This runs after both sources are loaded, so it covers pairs from the file and from the command
  // line alike.
  if (engine.GetCount(TV_STRING_PAIR_LIST, -1) > 0) engine.SetState(TV_STRING_PAIR_LIST, -1, 1);
  // Each pattern is set only when given, and all of them share the expression and caret flags; a
  // negative answer is a refusal.
  if (!o.find_text.empty() &&
      engine.SetPattern("", o.find_text.c_str(), "", 0, o.expression, 0, 0, o.caret, 0) < 0) {
    err << "the find pattern is refused\n";
    return false;
  }
  if (!o.start_tag.empty() &&
      engine.SetPatternTag(o.start_tag.c_str(), o.end_tag.c_str(), 1, o.expression, o.caret) < 0) {
    err << "the tags are refused\n";
    return false;
  }
  if (!o.exclusion_text.empty() && engine.SetExclusionPattern("", o.exclusion_text.c_str(), "", 0,
                                                              o.expression, 0, 0, o.caret, 0) < 0) {
    err << "the exclusion pattern is refused\n";
    return false;
  }
  if (!o.replace_list_file.empty() && engine.load_replace_list(o.replace_list_file.c_str()) < 0) {
    err << "the replace list could not be loaded: " << o.replace_list_file << '\n';
    return false;
  }
  if (!o.replace_pattern.empty() &&
      engine.set_replace_pattern("", o.replace_pattern.c_str(), "", 0, o.expression, 0, 0, o.caret,
                                 0) < 0) {
    err << "the replace pattern is refused\n";
    return false;
  }
  return true;
}

// The replace-list and replace-pattern flags of the block drivers.
int32_t ReplaceListFlag(const BenchOptions& o) { return o.replace_list_file.empty() ? 0 : 1; }
// Each flag is 1 exactly when PrepareEngine loaded the matching replace list or replace pattern.
int32_t ReplacePatternFlag(const BenchOptions& o) { return o.replace_pattern.empty() ? 0 : 1; }

using DriverCall = std::function<int32_t(EngineBinder&, const BenchOptions&)>;

// The table is built once, on the first call, and maps each driver name to a lambda that spreads
// BenchOptions over that driver's parameters. Review is switched on whenever review_answer >= 0;
// the answer itself reaches the engine through OnPrompt2. The _f forms also receive the list and
// result files.
const std::map<std::string, DriverCall>& Drivers() {
  static const std::map<std::string, DriverCall> drivers{
      {"FindBlock",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.FindBlock(o.case_sensitive, o.whole_word, o.text_check, o.report_file.c_str(),
                            o.review_answer >= 0, o.inside);
       }},
      {"FindString",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.FindString(o.case_sensitive, o.whole_word, o.text_check, o.report_file.c_str(),
                             o.expression, o.caret, o.review_answer >= 0, o.inside);
       }},
      {"FindExcludedArea",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.FindExcludedArea(o.case_sensitive, o.whole_word, o.text_check,
                                   o.report_file.c_str());
       }},
      {"FindBlock_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.FindBlock_f(o.case_sensitive, o.whole_word, o.text_check, o.report_file.c_str(),
                              o.review_answer >= 0, o.list_file.c_str(), o.result_file.c_str(),
                              o.inside);
       }},
      {"FindString_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.FindString_f(o.case_sensitive, o.whole_word, o.text_check, o.report_file.c_str(),
                               o.expression, o.caret, o.review_answer >= 0, o.list_file.c_str(),
                               o.result_file.c_str(), o.inside);
       }},
      {"ReplaceBlock",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceBlock(o.replacement.c_str(), o.case_sensitive, o.whole_word, o.text_check,
                               o.review_answer >= 0, o.safe_copy, o.block_mode, ReplaceListFlag(o),
                               ReplacePatternFlag(o), o.replace_match, o.inside, o.caret);
       }},
      {"ReplaceBlock_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceBlock_f(o.replacement.c_str(), o.case_sensitive, o.whole_word,
                                 o.text_check, o.review_answer >= 0, o.safe_copy,
                                 o.list_file.c_str(), o.result_file.c_str(), o.block_mode,
                                 ReplaceListFlag(o), ReplacePatternFlag(o), o.replace_match,
                                 o.inside, o.caret);
       }},
      {"ReplaceBlockNbr",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceBlockNbr(
             o.replacement.c_str(), o.case_sensitive, o.whole_word, o.text_check, o.keyword.c_str(),
             o.start, o.increment, o.reset, o.review_answer >= 0, o.safe_copy, o.block_mode,
             ReplaceListFlag(o), ReplacePatternFlag(o), o.replace_match, o.inside, o.caret);
       }},
      {"ReplaceBlockNbr_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceBlockNbr_f(o.replacement.c_str(), o.case_sensitive, o.whole_word,
                                    o.text_check, o.keyword.c_str(), o.start, o.increment, o.reset,
                                    o.review_answer >= 0, o.safe_copy, o.list_file.c_str(),
                                    o.result_file.c_str(), o.block_mode, ReplaceListFlag(o),
                                    ReplacePatternFlag(o), o.replace_match, o.inside, o.caret);
       }},
      {"ReplaceString",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceString(o.case_sensitive, o.whole_word, o.text_check, o.expression, o.caret,
                                o.review_answer >= 0, o.safe_copy, o.inside);
       }},
      {"ReplaceString_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceString_f(o.case_sensitive, o.whole_word, o.text_check, o.expression,
                                  o.caret, o.review_answer >= 0, o.safe_copy, o.list_file.c_str(),
                                  o.result_file.c_str(), o.inside);
       }},
      {"ReplaceStringNbr",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceStringNbr(o.case_sensitive, o.whole_word, o.text_check, o.expression,
                                   o.caret, o.keyword.c_str(), o.start, o.increment, o.reset,
                                   o.review_answer >= 0, o.safe_copy, o.inside);
       }},
      {"ReplaceStringNbr_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.ReplaceStringNbr_f(o.case_sensitive, o.whole_word, o.text_check, o.expression,
                                     o.caret, o.keyword.c_str(), o.start, o.increment, o.reset,
                                     o.review_answer >= 0, o.safe_copy, o.list_file.c_str(),
                                     o.result_file.c_str(), o.inside);
       }},
      {"change_case_i",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.change_case_i(o.case_sensitive, o.whole_word, o.text_check, o.review_answer >= 0,
                                o.safe_copy, o.case_mode, o.inside);
       }},
      {kUndo,
       [](EngineBinder& e, const BenchOptions&) {
         // A zero or negative count from reading the undo list is returned as the answer, and Undo
         // is not called.
         const int32_t read = e.GetUndoList();
         if (read <= 0) return read;
         e.SetState(TV_UNDO_LIST, -1, 1);
         return e.Undo();
       }},
      {"change_case_f",
       [](EngineBinder& e, const BenchOptions& o) {
         return e.change_case_f(o.case_sensitive, o.whole_word, o.text_check, o.review_answer >= 0,
                                o.safe_copy, o.list_file.c_str(), o.result_file.c_str(),
                                o.case_mode, o.inside);
       }},
  };
  return drivers;
}

// Prints one line per entry, the flag, a tab, then the full name; an entry whose name cannot be
// read is skipped, so fewer lines than the count can appear.
void PrintEntries(EngineBinder& engine, int32_t list_id, std::ostream& out) {
  char path[TV_TEXT_BUFFER_SIZE];
  const int32_t count = engine.GetCount(list_id, -1);
  for (int32_t i = 0; i < count; ++i) {
    if (engine.GetFullName(list_id, i, path, sizeof path) < 0) continue;
    out << engine.GetFlag(list_id, i) << '\t' << path << '\n';
  }
}

}  // namespace

int RunBench(const BenchOptions& options, std::ostream& out, std::ostream& err) {
  // The name is checked before the library is bound, so an unknown driver costs no load and exits
  // with 2.
  const auto driver = Drivers().find(options.driver);
  if (driver == Drivers().end()) {
    err << "unknown driver " << options.driver << '\n' << Usage();
    return 2;
  }
  // The globals are set before SetCallBacks, since the callbacks read them during every later
  // engine call.
  g_review_answer = options.review_answer;
  g_status_to_stderr = options.status_to_stderr;
  try {
    // Binding throws EngineBindError on failure, which the catch below turns into exit code 2. The
    // callbacks struct lives in this block until after Terminate.
    EngineBinder engine(options.library_folder.empty() ? OwnFolder() : options.library_folder);
    const EngineCallbacks callbacks{OnError,    OnReport, OnNoInterrupt,
                                    OnShowInfo, OnPrompt, OnPrompt2};
    engine.SetCallBacks(&callbacks);
    // This reading precedes Initialize, so the time reported as listing covers Initialize plus all
    // of PrepareEngine, not only the scan.
    const auto prepared = std::chrono::steady_clock::now();
    const double prepared_busy = CallingThreadBusy();
    const double prepared_all = AllThreadsBusy();
    // Terminate runs even when Initialize or preparation fails.
    if (engine.Initialize() != 1 || !PrepareEngine(engine, options, err)) {
      engine.Terminate();
      return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const double started_busy = CallingThreadBusy();
    const double started_all = AllThreadsBusy();
    if (options.time_driver) {
      const std::chrono::duration<double> took = started - prepared;
      err << "listing " << took.count() << " s (calling thread busy "
          << started_busy - prepared_busy << " s, all threads " << started_all - prepared_all
          << " s)\n";
    }
    const int32_t answer = driver->second(engine, options);
    if (options.time_driver) {
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
      err << options.driver << ' ' << took.count() << " s (calling thread busy "
          << CallingThreadBusy() - started_busy << " s, all threads "
          << AllThreadsBusy() - started_all << " s)\n";
    }
    // The counts are printed whatever the answer was.
    out << "answer " << answer << '\n'
        << "ResultList " << engine.GetCount(TV_RESULT_LIST, -1) << '\n'
        << "NoMatchList " << engine.GetCount(TV_NO_MATCH_LIST, -1) << '\n'
        << "ErrorList " << engine.GetCount(TV_ERROR_LIST, -1) << '\n';
    if (options.per_file) {
      for (int32_t list : {TV_RESULT_LIST, TV_NO_MATCH_LIST, TV_ERROR_LIST}) {
        PrintEntries(engine, list, out);
      }
    }
    // Terminate gets its own timing, separate from the driver's.
    const auto ending = std::chrono::steady_clock::now();
    engine.Terminate();
    if (options.time_driver) {
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - ending;
      err << "Terminate " << took.count() << " s\n";
    }
    // Any negative answer gives exit code 1.
    return answer < 0 ? 1 : 0;
  } catch (const EngineBindError& e) {
    err << e.what() << '\n';
    return 2;
  }
}

}  // namespace tenvik::bench
