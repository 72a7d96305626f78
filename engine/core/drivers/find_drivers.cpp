#include "drivers/find_drivers.h"

#include <optional>

#include "drivers/run_loop.h"
#include "drivers/status_texts.h"
#include "files/file_item.h"
#include "string_pairs/string_pair.h"
#include "state/engine.h"

namespace tenvik::drivers {

namespace {

int32_t DisplayMode(DriverRun& run) { return run.report().is_open() ? 1 : 0; }

// Loads the file; a failure goes to the error list (scan list) or is only
// recorded, and the run goes on with the next file, unless the process ran
// out of resources.
std::optional<FileEnd> LoadForFind(DriverRun& run, const FileToRun& entry, bool list_form) {
  SendStatus(status::kLoading, entry.subject);
  const DriverRun::Load load = run.LoadFile(entry, false);
  if (load == DriverRun::Load::kLoaded) return std::nullopt;
  if (load == DriverRun::Load::kOutOfResources) return FileEnd::kFail;
  if (!list_form) EnterFile(*engine().error_list, entry.path, -1);
  return FileEnd::kNext;
}

// Writes the report entries of the kept matches found by one search.
bool ReportSearch(DriverRun& run, ItemList& matches, int64_t base) {
  SendStatus(status::kReporting, run.report().name());
  return run.ReportMatches(matches, base);
}

FileEnd FindBlockFile(DriverRun& run, const FileToRun& entry, bool list_form) {
  if (auto end = LoadForFind(run, entry, list_form)) return *end;
  const int32_t found = run.Search(entry);
  if (found < 0) return FileEnd::kFail;
  if (run.ShouldReview(found)) {
    const MatchDecision decision = run.Review(entry, DisplayMode(run), {});
    if (auto end = EndAfterReview(decision, FileEnd::kNext, FileEnd::kStop, FileEnd::kFail)) {
      return *end;
    }
  }
  const int32_t kept = DriverRun::CountKept();
  if (run.report().is_open()) {
    run.report().WritePath(entry.path);
    if (kept > 0) {
      run.report().WriteHeading();
      if (!ReportSearch(run, engine().find_engine->match_list(), run.total)) return FileEnd::kFail;
      run.report().WriteLineEnd();
    }
  }
  if (list_form) {
    run.result().WriteFound(entry.path, kept);
  } else {
    EnterFile(kept > 0 ? *engine().result_list : *engine().no_match_list, entry.path, kept);
  }
  run.total += kept;
  return FileEnd::kNext;
}

FileEnd FindStringFile(DriverRun& run, const FileToRun& entry, const FindArgs& args,
                       bool list_form) {
  if (auto end = LoadForFind(run, entry, list_form)) return *end;
  ReportFile& report = run.report();
  if (report.is_open()) report.WritePath(entry.path);
  bool heading_written = false;
  int64_t file_kept = 0;
  bool stopped = false;
  ItemList& pairs = *engine().string_pair_list;
  for (size_t j = 0; j < pairs.Count() && !stopped; ++j) {
    const auto* pair = pairs.As<StringPair>(j);
    if (pair == nullptr || pair->find_text.empty()) return FileEnd::kFail;
    if (pair->state == 0) continue;
    if (SetFindPatternFromPair(pair->find_text, args.expression, args.caret) < 0) {
      return FileEnd::kFail;
    }
    const int32_t found = run.Search(entry);
    if (found < 0) return FileEnd::kFail;
    if (run.ShouldReview(found)) {
      const MatchDecision decision = run.Review(entry, DisplayMode(run), {});
      if (decision == MatchDecision::kInvalid) return FileEnd::kFail;
      if (decision == MatchDecision::kDrop) continue;
      if (decision == MatchDecision::kStop) {
        stopped = true;
        continue;
      }
    }
    const int32_t kept = DriverRun::CountKept();
    file_kept += kept;
    if (report.is_open() && kept > 0) {
      if (!heading_written) report.WriteHeading();
      heading_written = true;
      if (!ReportSearch(run, engine().find_engine->match_list(), run.total)) return FileEnd::kFail;
    }
    run.total += kept;
  }
  const auto flag = static_cast<int32_t>(file_kept);
  if (list_form) run.result().WriteFound(entry.path, flag);
  if (stopped) return FileEnd::kStop;
  if (!list_form) {
    EnterFile(flag > 0 ? *engine().result_list : *engine().no_match_list, entry.path, flag);
  }
  if (report.is_open() && run.total > 0) report.WriteLineEnd();
  return FileEnd::kNext;
}

// Checks and opening shared by the find drivers; false when the run is refused.
bool StartFindRun(DriverRun& run, const FindArgs& args, bool list_form, bool needs_pairs) {
  if (!EngineExists() || !engine().scan_finder || !engine().result_list ||
      !engine().no_match_list || !engine().error_list || !engine().find_engine ||
      !engine().exclusion_engine) {
    return false;
  }
  if (needs_pairs && !engine().string_pair_list) return false;
  if (list_form && (!IsNamed(args.list_file) || !IsNamed(args.result_file))) return false;
  // Refused before anything changes when two of the files it names are one.
  if (!run.NamesDistinctFiles(list_form ? args.list_file : nullptr,
                              list_form ? args.result_file : nullptr, args.report_file)) {
    return false;
  }
  EmptyResultLists();
  EmptyMatchLists(false);
  if (list_form && !run.OpenListFiles(args.list_file, args.result_file, args.report_file)) {
    return false;
  }
  run.CreateReport(args.report_file);
  return true;
}

template <class PerFile>
int32_t RunFind(DriverRun& run, const FindArgs& args, bool list_form, bool needs_pairs,
                PerFile per_file) {
  if (!StartFindRun(run, args, list_form, needs_pairs)) return -1;
  if (list_form) {
    FileSource source(run.list(), run.file());
    return AnswerOf(RunOverFiles(source, per_file), run, false);
  }
  FileSource source(*engine().scan_finder);
  return AnswerOf(RunOverFiles(source, per_file), run, true);
}

}  // namespace

int32_t FindBlock(const char* routine, const FindArgs& args, bool list_form) {
  DriverRun run(routine, args.flags);
  return RunFind(run, args, list_form, false,
                 [&](const FileToRun& entry) { return FindBlockFile(run, entry, list_form); });
}

int32_t FindString(const char* routine, const FindArgs& args, bool list_form) {
  DriverRun run(routine, args.flags);
  return RunFind(run, args, list_form, true, [&](const FileToRun& entry) {
    return FindStringFile(run, entry, args, list_form);
  });
}

int32_t FindExcludedArea(const char* routine, const FindArgs& args) {
  DriverRun run(routine, args.flags);
  if (!StartFindRun(run, args, false, false)) return -1;
  ItemList& exclusions = engine().exclusion_engine->match_list();
  FileSource source(*engine().scan_finder);
  const LoopEnd end = RunOverFiles(source, [&](const FileToRun& entry) {
    FileItem& item = EnterFile(*engine().result_list, entry.path, 0);
    SendStatus(status::kLoading, entry.subject);
    const DriverRun::Load load = run.LoadFile(entry, false);
    if (load == DriverRun::Load::kOutOfResources) return FileEnd::kFail;
    if (load != DriverRun::Load::kLoaded) {
      item.flag = -1;
      return FileEnd::kNext;
    }
    SendStatus(status::kParsing, entry.subject);
    const int32_t found = SearchExclusion(run.file().content(), args.flags.search);
    if (found < 0) return FileEnd::kFail;
    item.flag = found;
    if (run.report().is_open()) {
      run.report().WritePath(entry.path);
      if (found > 0) {
        run.report().WriteHeading();
        if (!ReportSearch(run, exclusions, run.total)) return FileEnd::kFail;
        run.report().WriteLineEnd();
      }
    }
    run.total += found;
    return FileEnd::kNext;
  });
  // A failed search keeps the files entered so far.
  if (end == LoopEnd::kFailed) {
    BuildResultIndexes();
    return run.Finish(-1);
  }
  return AnswerOf(end, run, true);
}

}  // namespace tenvik::drivers
