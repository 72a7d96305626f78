#include "drivers/replace_drivers.h"

#include "drivers/run_loop.h"
#include "drivers/status_texts.h"
#include "files/file_item.h"
#include "string_pairs/string_pair.h"
#include "state/engine.h"

namespace tenvik::drivers {

namespace {

// What a run rewrites with.
enum class RunForm { kBlock, kCaseChange, kString };

std::string_view TextOf(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// The counter value a numbered rewrite starts from. It is not wrapped into
// 32 bits: a value outside them makes the writer refuse the file.
int64_t FirstValue(const Numbering& numbering, int64_t written_before) {
  if (numbering.reset) return numbering.start;
  const __int128 value = static_cast<__int128>(numbering.start) +
                         static_cast<__int128>(written_before) * numbering.increment;
  // Anything beyond the 32-bit range is refused alike; keep it within 64 bits.
  constexpr int64_t kBeyond = int64_t{1} << 40;
  return static_cast<int64_t>(value > kBeyond ? kBeyond : (value < -kBeyond ? -kBeyond : value));
}

std::string_view RewriteStatus(RunForm kind, int32_t block_mode, bool list_form) {
  if (kind == RunForm::kCaseChange) return status::kChangingCase;
  if (block_mode == 1) return list_form ? status::kInsertingBefore : status::kInserting;
  if (block_mode == 2) return list_form ? status::kInsertingAfter : status::kInserting;
  return status::kReplacing;
}

// True when nothing the run takes from the engine's state would fail it at
// its first file: a find pattern (the block forms), a replace pattern and a
// usable match number (its flag set), every pair with a find text.
bool PatternsAreReady(const ReplaceArgs& args, RunForm form) {
  if (form == RunForm::kString) return PairsAreSearchable(args.expression, args.caret);
  if (!FindEngineHasPattern()) return false;
  if (form == RunForm::kBlock && args.replace_pattern) {
    return ReplaceEngineHasPattern() && args.replace_pattern_match >= 0;
  }
  return true;
}

// How the start of a run went: refused (-1 without a record), or ended by
// the emptying of the undo folder before any file was touched.
enum class RunStart { kReady, kRefused, kInterrupted, kFailed };

// Checks, opens the list files, empties the undo folder and the lists.
RunStart StartReplaceRun(DriverRun& run, const ReplaceArgs& args, bool list_form, RunForm form) {
  EngineObjects& e = engine();
  const bool string_form = form == RunForm::kString;
  if (!EngineExists() || !e.undo_store || !e.result_list || !e.no_match_list || !e.error_list ||
      !e.find_engine || !e.exclusion_engine || !e.replace_engine) {
    return RunStart::kRefused;
  }
  PutBackInterruptedRewrites(run.routine());
  if (!list_form && !e.scan_finder) return RunStart::kRefused;
  if (string_form && !e.string_pair_list) return RunStart::kRefused;
  if (list_form && (!IsNamed(args.list_file) || !IsNamed(args.result_file))) {
    return RunStart::kRefused;
  }
  // Everything that can refuse the run is checked before the undo folder,
  // which still holds the previous run's safe copies, is emptied.
  if (!PatternsAreReady(args, form)) return RunStart::kRefused;
  if (list_form && !run.OpenListFiles(args.list_file, args.result_file)) {
    return RunStart::kRefused;
  }
  // A folder still holding the last run's undo list would make undo restore
  // the wrong copies; a Cancel here ends the run before any file changes.
  const int32_t cleared = ClearUndoFolder(run.routine());
  if (cleared < 0) return RunStart::kFailed;
  EmptyResultLists();
  EmptyMatchLists(!string_form);
  if (string_form && args.numbering.on) {
    for (size_t j = 0; j < e.string_pair_list->Count(); ++j) {
      e.string_pair_list->As<StringPair>(j)->replacement_count = 0;
    }
  }
  return cleared == 0 ? RunStart::kInterrupted : RunStart::kReady;
}

template <class PerFile>
int32_t RunReplace(DriverRun& run, bool list_form, RunStart start, PerFile per_file) {
  switch (start) {
    case RunStart::kRefused:
      return -1;
    case RunStart::kInterrupted:
      return AnswerOf(LoopEnd::kInterrupted, run, !list_form);
    case RunStart::kFailed:
      return AnswerOf(LoopEnd::kFailed, run, !list_form);
    case RunStart::kReady:
      break;
  }
  if (list_form) {
    FileSource source(run.list(), run.file());
    return AnswerOf(RunOverFiles(source, per_file), run, false);
  }
  FileSource source(*engine().scan_finder);
  return AnswerOf(RunOverFiles(source, per_file), run, true);
}

// Gives each match its own replacement; false when the fill failed.
bool FillReplacements(DriverRun& run, const ReplaceArgs& args, int32_t& review_count) {
  if (args.replace_list && FillFromReplaceList(args.caret) < 0) return false;
  if (args.replace_pattern) {
    const int32_t found = SearchReplacePattern(run.file().content(), args.flags.search);
    if (found < 0) return false;
    if (FillFromReplaceMatches(args.replace_pattern_match, args.caret) < 0) return false;
    review_count = found;
  }
  return true;
}

RewriteResult RewriteBlock(DriverRun& run, const ReplaceArgs& args, RunForm kind) {
  FilePath& file = run.file();
  if (kind == RunForm::kCaseChange) return WriteCaseChanged(run.routine(), file, args.case_mode);
  if (args.replace_list || args.replace_pattern)
    return WriteMatchReplacements(run.routine(), file, args.block_mode);
  if (args.numbering.on) {
    return WriteNumbered(run.routine(), file, TextOf(args.replacement),
                         TextOf(args.numbering.keyword), FirstValue(args.numbering, run.total),
                         args.numbering.increment, args.block_mode, args.caret);
  }
  return WriteReplaced(run.routine(), file, TextOf(args.replacement), args.block_mode, args.caret);
}

FileEnd BlockFile(DriverRun& run, const FileToRun& entry, const ReplaceArgs& args, RunForm kind,
                  bool list_form) {
  const bool numbered = kind == RunForm::kBlock && args.numbering.on;
  SendStatus(status::kLoading, entry.subject);
  const DriverRun::Load load = run.LoadFile(entry, true);
  if (load == DriverRun::Load::kOutOfResources) return FileEnd::kFail;
  if (load != DriverRun::Load::kLoaded) {
    if (!list_form) {
      EnterFile(*engine().error_list, entry.path, -1);
    } else if (!(numbered && load == DriverRun::Load::kNotText)) {
      run.result().WriteLoadError();
    }
    return FileEnd::kNext;
  }
  int32_t review_count = run.Search(entry);
  if (review_count < 0) return FileEnd::kFail;
  // A fill that fails would leave matches without their text: nothing is written.
  if (kind == RunForm::kBlock && !FillReplacements(run, args, review_count)) {
    return FileEnd::kFail;
  }
  if (run.ShouldReview(review_count)) {
    const std::string_view separator = kind == RunForm::kCaseChange ? "\r\n" : "";
    const MatchDecision decision = run.Review(entry, kReplaceDisplayMode, separator);
    if (auto end = EndAfterReview(decision, FileEnd::kNext, FileEnd::kStop, FileEnd::kFail)) {
      return *end;
    }
  }
  const int32_t kept = DriverRun::CountKept();
  if (kept == 0) {
    if (list_form) {
      run.result().WriteFound(entry.path, 0);
    } else {
      EnterFile(*engine().no_match_list, entry.path, 0);
    }
    return FileEnd::kNext;
  }
  if (args.safe_copy && SafeStore(run.file().path(), run.routine()) != 1) {
    run.Record(SafeStoreFailed(entry.path), kSafeCopyContext);
    if (!list_form) {
      EnterFile(*engine().error_list, entry.path, -1);
    } else if (numbered) {
      run.result().WriteFound(entry.path, kept);
    } else {
      run.result().WriteSafeCopyError(entry.path, kept);
    }
    return FileEnd::kNext;
  }
  SendStatus(RewriteStatus(kind, args.block_mode, list_form), entry.subject);
  const RewriteResult written = RewriteBlock(run, args, kind);
  if (written.written < 0) {
    if (written.interrupted) return FileEnd::kFail;
    if (list_form) {
      run.result().WriteSafeCopyError(entry.path, kept);
    } else {
      EnterFile(*engine().error_list, entry.path, -1);
    }
    return FileEnd::kNext;
  }
  if (list_form) {
    run.result().WriteFoundReplaced(entry.path, kept, written.written);
  } else {
    EnterFile(*engine().result_list, entry.path, written.written);
  }
  run.total += written.written;
  return FileEnd::kNext;
}

int32_t RunBlockKind(const char* routine, const ReplaceArgs& args, RunForm kind, bool list_form) {
  DriverRun run(routine, args.flags, true);
  const RunStart start = StartReplaceRun(run, args, list_form, kind);
  return RunReplace(run, list_form, start, [&](const FileToRun& entry) {
    return BlockFile(run, entry, args, kind, list_form);
  });
}

// What happened to one file of a string run.
struct StringFileState {
  int64_t found = 0;
  int64_t written = 0;
  bool safe_copied = false;
};

enum class PairEnd { kNextPair, kEndFile, kStop, kFail };

PairEnd ApplyPair(DriverRun& run, const FileToRun& entry, const ReplaceArgs& args, StringPair& pair,
                  StringFileState& state, bool list_form) {
  if (SetFindPatternFromPair(pair.find_text, args.expression, args.caret) < 0) {
    return PairEnd::kFail;
  }
  SendStatus(status::kLoading, entry.subject);
  const DriverRun::Load load = run.LoadFile(entry, true);
  if (load == DriverRun::Load::kOutOfResources) return PairEnd::kFail;
  if (load != DriverRun::Load::kLoaded) {
    // The list-file form tries the file again with the next pair.
    return list_form ? PairEnd::kNextPair : PairEnd::kEndFile;
  }
  const int32_t found = run.Search(entry);
  if (found < 0) return PairEnd::kFail;
  if (run.ShouldReview(found)) {
    const MatchDecision decision = run.Review(entry, kReplaceDisplayMode, {});
    if (auto end = EndAfterReview(decision, PairEnd::kNextPair, PairEnd::kStop, PairEnd::kFail)) {
      return *end;
    }
  }
  const int32_t kept = DriverRun::CountKept();
  state.found += kept;
  if (kept == 0) return PairEnd::kNextPair;
  if (args.safe_copy && !state.safe_copied) {
    if (SafeStore(run.file().path(), run.routine()) != 1) {
      run.Record(SafeStoreFailed(entry.path), kSafeCopyContext);
      return PairEnd::kEndFile;
    }
    state.safe_copied = true;
  }
  SendStatus(status::kReplacing, entry.subject);
  const RewriteResult written =
      args.numbering.on
          ? WriteNumbered(run.routine(), run.file(), pair.replace_text,
                          TextOf(args.numbering.keyword),
                          FirstValue(args.numbering, pair.replacement_count),
                          args.numbering.increment, 0, args.caret)
          : WriteReplaced(run.routine(), run.file(), pair.replace_text, 0, args.caret);
  if (written.written < 0) {
    if (written.interrupted) return PairEnd::kFail;
    return PairEnd::kEndFile;
  }
  if (args.numbering.on) pair.replacement_count += written.written;
  state.written += written.written;
  run.total += written.written;
  return PairEnd::kNextPair;
}

FileEnd StringFile(DriverRun& run, const FileToRun& entry, const ReplaceArgs& args,
                   bool list_form) {
  ItemList& pairs = *engine().string_pair_list;
  StringFileState state;
  PairEnd end = PairEnd::kNextPair;
  for (size_t j = 0; j < pairs.Count() && end == PairEnd::kNextPair; ++j) {
    auto* pair = pairs.As<StringPair>(j);
    if (pair == nullptr || pair->find_text.empty()) return FileEnd::kFail;
    if (pair->state == 0) continue;
    end = ApplyPair(run, entry, args, *pair, state, list_form);
  }
  if (end == PairEnd::kFail) return FileEnd::kFail;
  const auto written = static_cast<int32_t>(state.written);
  if (list_form) {
    run.result().WriteFoundReplaced(entry.path, state.found, written);
  } else if (end == PairEnd::kEndFile) {
    EnterFile(*engine().error_list, entry.path, -1);
  } else if (end != PairEnd::kStop) {
    EnterFile(written > 0 ? *engine().result_list : *engine().no_match_list, entry.path, written);
  }
  return end == PairEnd::kStop ? FileEnd::kStop : FileEnd::kNext;
}

}  // namespace

int32_t ReplaceBlock(const char* routine, const ReplaceArgs& args, bool list_form) {
  return RunBlockKind(routine, args, RunForm::kBlock, list_form);
}

int32_t ChangeCase(const char* routine, const ReplaceArgs& args, bool list_form) {
  return RunBlockKind(routine, args, RunForm::kCaseChange, list_form);
}

int32_t ReplaceString(const char* routine, const ReplaceArgs& args, bool list_form) {
  DriverRun run(routine, args.flags);
  const RunStart start = StartReplaceRun(run, args, list_form, RunForm::kString);
  return RunReplace(run, list_form, start, [&](const FileToRun& entry) {
    return StringFile(run, entry, args, list_form);
  });
}

}  // namespace tenvik::drivers
