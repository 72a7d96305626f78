/*
 * Drives the find runs over many files. Each entry point makes a DriverRun, checks and opens it
 * through StartFindRun, then hands RunAndAnswer or RunOverFiles a function called once per file. A
 * file is loaded, searched and perhaps reviewed; its kept matches go to the report when one is
 * open and are then added to run.total. Because of that order, the total so far serves as the base
 * for the next search's report entries. FindString repeats the search for each selected string
 * pair, while FindExcludedArea searches the exclusion area and enters each file in the result list
 * with its count as flag.
 */
#include "drivers/find_drivers.h"

#include <memory>
#include <optional>

#include "drivers/ahead_start.h"
#include "drivers/counting_stream.h"
#include "drivers/run_loop.h"
#include "drivers/status_texts.h"
#include "files/file_item.h"
#include "patterns/pattern_engine.h"
#include "string_pairs/string_pair.h"

namespace tenvik::drivers {

namespace {

int32_t DisplayMode(DriverRun& run) { return run.report().is_open() ? 1 : 0; }

// Loads the file; a failure is told to the output (it is recorded) and the
// run goes on with the next file, unless the process ran out of resources.
std::optional<FileEnd> LoadForFind(DriverRun& run, const FileToRun& entry) {
  SendStatus(status::kLoading, entry.subject);
  const DriverRun::Load load = run.LoadFile(entry, false);
  // No value means the file is loaded and the caller goes on to search it; every other outcome
  // ends this file here.
  if (load == DriverRun::Load::kLoaded) return std::nullopt;
  if (load == DriverRun::Load::kOutOfResources) return FileEnd::kFail;
  if (load == DriverRun::Load::kInterrupted) return FileEnd::kInterrupted;
  // The second argument tells whether the file failed only because it is not text.
  run.output().NotLoaded(entry.path, load == DriverRun::Load::kNotText);
  return FileEnd::kNext;
}

// Writes the report entries of the kept matches found by one search.
bool ReportSearch(DriverRun& run, ItemList& matches, int64_t base) {
  SendStatus(status::kReporting, run.report().name());
  return run.ReportMatches(matches, base);
}

FileEnd FindBlockFile(DriverRun& run, const FileToRun& entry) {
  if (auto end = LoadForFind(run, entry)) return *end;
  const int32_t found = run.Search(entry);
  // A negative count is a search failure and ends the file with kFail, before any review or
  // report.
  if (found < 0) return FileEnd::kFail;
  if (run.ShouldReview(found)) {
    const MatchDecision decision = run.Review(entry, DisplayMode(run), {});
    // EndAfterReview gives a value only when the review ends this file; with none, the matches are
    // counted and reported.
    if (auto end = EndAfterReview(decision, FileEnd::kNext, FileEnd::kStop, FileEnd::kFail)) {
      return *end;
    }
  }
  const int32_t kept = run.KeptOf(found);
  // The path is written for every file, but the heading, entries and line end only when matches
  // were kept.
  if (run.report().is_open()) {
    run.report().WritePath(entry.path);
    if (kept > 0) {
      run.report().WriteHeading();
      // run.total is passed before this file's matches are added, so the base is the count of all
      // earlier files.
      if (!ReportSearch(run, run.matches(), run.total)) return FileEnd::kFail;
      run.report().WriteLineEnd();
    }
  }
  run.output().Searched(entry.path, kept);
  run.total += kept;
  return FileEnd::kNext;
}

FileEnd FindStringFile(DriverRun& run, const FileToRun& entry, const FindArgs& args) {
  if (auto end = LoadForFind(run, entry)) return *end;
  ReportFile& report = run.report();
  // One path line per file, written before any pair is searched, however many pairs find matches.
  if (report.is_open()) report.WritePath(entry.path);
  bool heading_written = false;
  int64_t file_kept = 0;
  bool stopped = false;
  ItemList& pairs = *run.parts().string_pairs;
  for (size_t j = 0; j < pairs.Count() && !stopped; ++j) {
    const auto* pair = pairs.As<StringPair>(j);
    // The check runs before the state test, so even an unselected pair with an empty find text
    // fails the file.
    if (pair == nullptr || pair->find_text.empty()) return FileEnd::kFail;
    if (pair->state == 0) continue;
    // The find pattern is set anew from each pair's text, with the same expression and caret
    // settings for all pairs.
    if (SetFindPatternFromPair(run.parts(), pair->find_text, args.expression, args.caret) < 0) {
      return FileEnd::kFail;
    }
    const int32_t found = run.Search(entry, pair->find_text);
    if (found < 0) return FileEnd::kFail;
    if (run.ShouldReview(found)) {
      const MatchDecision decision = run.Review(entry, DisplayMode(run), {});
      if (decision == MatchDecision::kInvalid) return FileEnd::kFail;
      // A dropped pair adds nothing to the report or totals, and the next pair is searched.
      if (decision == MatchDecision::kDrop) continue;
      // Stopping sets the flag that ends the loop, so this pair's matches are neither reported nor
      // counted.
      if (decision == MatchDecision::kStop) {
        stopped = true;
        continue;
      }
    }
    const int32_t kept = run.KeptOf(found);
    file_kept += kept;
    if (report.is_open() && kept > 0) {
      // The heading comes once per file, before the entries of the first pair with kept matches.
      if (!heading_written) report.WriteHeading();
      heading_written = true;
      if (!ReportSearch(run, run.matches(), run.total)) return FileEnd::kFail;
    }
    run.total += kept;
  }
  const auto flag = static_cast<int32_t>(file_kept);
  if (stopped) {
    // A stopped file is told with the kept count of the pairs searched before the stop, and no
    // line end is written.
    run.output().Stopped(entry.path, flag, 0);
    return FileEnd::kStop;
  }
  run.output().Searched(entry.path, flag);
  if (report.is_open() && run.total > 0) report.WriteLineEnd();
  return FileEnd::kNext;
}

// Checks and opening shared by the find drivers; false when the run is refused.
bool StartFindRun(DriverRun& run, const FindArgs& args, bool list_form, bool needs_pairs) {
  const EngineParts& parts = run.parts();
  // Every find driver needs all these parts, even those it does not search.
  if (!parts.scan_list || !parts.result_list || !parts.no_match_list || !parts.error_list ||
      !parts.find || !parts.exclusion) {
    return false;
  }
  if (needs_pairs && !parts.string_pairs) return false;
  if (list_form && (!IsNamed(args.list_file) || !IsNamed(args.result_file))) return false;
  // Refused before anything changes when two of the files it names are one.
  if (!run.NamesDistinctFiles(list_form ? args.list_file : nullptr,
                              list_form ? args.result_file : nullptr, args.report_file)) {
    return false;
  }
  // The lists are emptied before the list files are opened, so a failed open still leaves them
  // empty.
  EmptyResultLists(parts);
  EmptyMatchLists(parts, false);
  if (list_form && !run.OpenListFiles(args.list_file, args.result_file, args.report_file)) {
    return false;
  }
  run.CreateReport(args.report_file);
  run.ChooseForm(list_form, LineForm::kFind);
  run.CountMatchesOnly();
  return true;
}

}  // namespace

int32_t FindBlock(const EngineParts& parts, const char* routine, const FindArgs& args,
                  bool list_form) {
  DriverRun run(parts, routine, args.flags);
  if (!StartFindRun(run, args, list_form, false)) return -1;
  run.CountWhileReading({});
  // Held in a local, so whatever StartSearchAhead returns lives until RunAndAnswer is done.
  const auto ahead = StartSearchAhead(run, {.list_form = list_form, .list_file = args.list_file});
  return RunAndAnswer(run, [&](const FileToRun& entry) { return FindBlockFile(run, entry); });
}

int32_t FindString(const EngineParts& parts, const char* routine, const FindArgs& args,
                   bool list_form) {
  DriverRun run(parts, routine, args.flags);
  if (!StartFindRun(run, args, list_form, true)) return -1;
  // Counting uses the pairs with the same expression and caret settings as the searches.
  run.CountWhileReading({true, args.expression, args.caret});
  const auto ahead = StartSearchAhead(run, {.list_form = list_form,
                                            .list_file = args.list_file,
                                            .from_pairs = true,
                                            .expression = args.expression,
                                            .caret = args.caret});
  return RunAndAnswer(run,
                      [&](const FileToRun& entry) { return FindStringFile(run, entry, args); });
}

int32_t FindExcludedArea(const EngineParts& parts, const char* routine, const FindArgs& args) {
  DriverRun run(parts, routine, args.flags);
  if (!StartFindRun(run, args, false, false)) return -1;
  ItemList& exclusions = parts.exclusion->match_list();
  // Every file is entered in the result list before it is searched, its
  // flag telling what the search found.
  ResultLists lists(*parts.result_list, *parts.no_match_list, *parts.error_list);
  FileSource source = run.Files();
  const LoopEnd end = RunOverFiles(source, [&](const FileToRun& entry) {
    // Entered with flag 0 before loading, so even a file that fails to load keeps its entry in the
    // result list.
    FileItem& item = EnterFile(*parts.result_list, entry.path, 0);
    SendStatus(status::kLoading, entry.subject);
    const DriverRun::Load load = run.LoadFile(entry, false);
    if (load == DriverRun::Load::kOutOfResources) return FileEnd::kFail;
    if (load == DriverRun::Load::kInterrupted) return FileEnd::kInterrupted;
    if (load != DriverRun::Load::kLoaded) {
      // Flag -1 marks a file that was not loaded; unlike the other drivers, nothing is told to the
      // output.
      item.flag = -1;
      return FileEnd::kNext;
    }
    SendStatus(status::kParsing, entry.subject);
    const int32_t found = SearchExclusion(parts, run.file().content(), args.flags.search);
    if (found < 0) return FileEnd::kFail;
    item.flag = found;
    if (run.report().is_open()) {
      run.report().WritePath(entry.path);
      if (found > 0) {
        run.report().WriteHeading();
        // The entries come from the exclusion's own match list, which SearchExclusion filled for
        // this file.
        if (!ReportSearch(run, exclusions, run.total)) return FileEnd::kFail;
        run.report().WriteLineEnd();
      }
    }
    run.total += found;
    return FileEnd::kNext;
  });
  // A failed search keeps the files entered so far.
  if (end == LoopEnd::kFailed) {
    // Only a failed loop builds the indexes here; every other end is answered through AnswerOf.
    lists.BuildIndexes();
    return run.Finish(-1);
  }
  return AnswerOf(end, run);
}

}  // namespace tenvik::drivers
