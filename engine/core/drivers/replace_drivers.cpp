#include "drivers/replace_drivers.h"

#include <memory>

#include "drivers/ahead_start.h"
#include "drivers/rewrite_queue.h"
#include "drivers/run_loop.h"
#include "drivers/status_texts.h"
#include "string_pairs/string_pair.h"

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

std::string_view RewriteStatus(const DriverRun& run, RunForm kind, int32_t block_mode) {
  if (kind == RunForm::kCaseChange) return status::kChangingCase;
  if (block_mode == 1 || block_mode == 2) return run.output().InsertingStatus(block_mode);
  return status::kReplacing;
}

// The form of the result lines a list-file run writes.
LineForm LinesOf(const ReplaceArgs& args, RunForm form) {
  if (form == RunForm::kString) return LineForm::kString;
  return form == RunForm::kBlock && args.numbering.on ? LineForm::kNumberedBlock
                                                      : LineForm::kBlock;
}

// True when nothing the run takes from the engine's state would fail it at
// its first file: a find pattern (the block forms), a replace pattern and a
// usable match number (its flag set), every pair with a find text.
bool PatternsAreReady(const EngineParts& parts, const ReplaceArgs& args, RunForm form) {
  if (form == RunForm::kString) return PairsAreSearchable(parts, args.expression, args.caret);
  if (!FindEngineHasPattern(parts)) return false;
  if (form == RunForm::kBlock && args.replace_pattern) {
    return ReplaceEngineHasPattern(parts) && args.replace_pattern_match >= 0;
  }
  return true;
}

// How the start of a run went: refused (-1 without a record), or ended by
// the emptying of the undo folder before any file was touched.
enum class RunStart { kReady, kRefused, kInterrupted, kFailed };

// Checks, opens the list files, empties the undo folder and the lists.
RunStart StartReplaceRun(DriverRun& run, const ReplaceArgs& args, bool list_form, RunForm form) {
  const EngineParts& parts = run.parts();
  const bool string_form = form == RunForm::kString;
  if (!parts.undo || !parts.result_list || !parts.no_match_list || !parts.error_list ||
      !parts.find || !parts.exclusion || !parts.replace) {
    return RunStart::kRefused;
  }
  PutBackInterruptedRewrites(parts, run.routine());
  if (!list_form && !parts.scan_list) return RunStart::kRefused;
  if (string_form && !parts.string_pairs) return RunStart::kRefused;
  if (list_form && (!IsNamed(args.list_file) || !IsNamed(args.result_file))) {
    return RunStart::kRefused;
  }
  // Everything that can refuse the run is checked before the undo folder,
  // which still holds the previous run's safe copies, is emptied.
  if (!PatternsAreReady(parts, args, form)) return RunStart::kRefused;
  if (list_form && !run.OpenListFiles(args.list_file, args.result_file)) {
    return RunStart::kRefused;
  }
  run.ChooseForm(list_form, LinesOf(args, form));
  // A folder still holding the last run's undo list would make undo restore
  // the wrong copies; a Cancel here ends the run before any file changes.
  const int32_t cleared = ClearUndoFolder(parts, run.routine(), run.running_mark());
  if (cleared < 0) return RunStart::kFailed;
  run.GuardEngineFiles();
  EmptyResultLists(parts);
  EmptyMatchLists(parts, !string_form);
  if (string_form && args.numbering.on) {
    for (size_t j = 0; j < parts.string_pairs->Count(); ++j) {
      parts.string_pairs->As<StringPair>(j)->replacement_count = 0;
    }
  }
  return cleared == 0 ? RunStart::kInterrupted : RunStart::kReady;
}

// Whether a run may commit its files in batches: not
// when it asks the host about each file, nor when a counter carries on
// from what earlier files (or pairs) wrote.
bool MayOverlap(const ReplaceArgs& args) { return !args.flags.review && !args.numbering.on; }

// The answer of a run that ended before its first file.
int32_t AnswerBeforeFiles(DriverRun& run, RunStart start) {
  switch (start) {
    case RunStart::kInterrupted:
      return AnswerOf(LoopEnd::kInterrupted, run);
    case RunStart::kFailed:
      return AnswerOf(LoopEnd::kFailed, run);
    default:
      return -1;
  }
}

// Runs `per_file` (FileEnd(RewriteQueue&, const FileToRun&)) over the files,
// with the files it leaves as they are searched ahead as `ahead` asks (none
// when null).
template <class PerFile>
int32_t RunReplace(DriverRun& run, RunStart start, const ReplaceArgs& args,
                   const AheadRequest* ahead, PerFile per_file) {
  if (start != RunStart::kReady) return AnswerBeforeFiles(run, start);
  LoopEnd end = LoopEnd::kDone;
  {
    // Stopped after the queue is drained: the workers read none of its files any more.
    const std::unique_ptr<SearchAhead> searching =
        ahead != nullptr ? StartSearchAhead(run, *ahead) : nullptr;
    RewriteQueue queue(run, run.output(), MayOverlap(args));
    FileSource source = run.Files();
    end = RunOverFiles(source, [&](const FileToRun& entry) { return per_file(queue, entry); });
    queue.Drain();  // every file handed over is told before the run answers
  }
  DropVoidLines(run.parts(), run.routine());  // no line is appended any more
  return AnswerOf(end, run);
}

// Gives each match its own replacement; false when the fill failed.
bool FillReplacements(DriverRun& run, const ReplaceArgs& args, int32_t& review_count) {
  const EngineParts& parts = run.parts();
  if (args.replace_list && FillFromReplaceList(parts, args.caret) < 0) return false;
  if (args.replace_pattern) {
    const int32_t found = SearchReplacePattern(parts, run.file().content(), args.flags.search);
    if (found < 0) return false;
    if (FillFromReplaceMatches(parts, args.replace_pattern_match, args.caret) < 0) return false;
    review_count = found;
  }
  return true;
}

RewriteResult RewriteBlock(DriverRun& run, const ReplaceArgs& args, RunForm kind,
                           const RewriteFlush& flush) {
  const EngineParts& parts = run.parts();
  FilePath& file = run.file();
  if (kind == RunForm::kCaseChange) {
    return WriteCaseChanged(parts, run.routine(), file, args.case_mode, flush);
  }
  if (args.replace_list || args.replace_pattern) {
    return WriteMatchReplacements(parts, run.routine(), file, args.block_mode, flush);
  }
  if (args.numbering.on) {
    return WriteNumbered(parts, run.routine(), file, TextOf(args.replacement),
                         TextOf(args.numbering.keyword), FirstValue(args.numbering, run.total),
                         args.numbering.increment, args.block_mode, args.caret, flush);
  }
  return WriteReplaced(parts, run.routine(), file, TextOf(args.replacement), args.block_mode,
                       args.caret, flush);
}

// How a rewrite handed over to its batch ended, told in the file's turn:
// `written` is added to the run's total when it was written.
struct HandedOver {
  std::string path;
  int64_t found = 0;
  int64_t written_before = 0;  // by earlier string pairs
  int32_t written = 0;
  PendingCopy copy;
  RewriteResult rewrite;
};

void TellHandedOver(DriverRun& run, RewriteQueue& queue, HandedOver& file,
                    const writers::Commit& commit) {
  RunOutput& output = queue.direct();
  if (commit.copy_missing) {
    file.copy.Failed(run, file.path);
    output.NotWritten(file.path, file.found, file.written_before, NotWrittenAt::kSafeCopy);
    return;
  }
  writers::RecordCommit(commit, run.routine());
  if (commit.outcome != writers::WriteOutcome::Written) {
    // Recorded too, should it have failed as well.
    if (!file.copy.Failed(run, file.path) && file.written_before == 0) file.copy.Unused(run, queue);
    output.NotWritten(file.path, file.found, file.written_before, NotWrittenAt::kRewrite);
    return;
  }
  CopyFollows(run.parts(), file.rewrite.handover.before, commit.after);
  output.Replaced(file.path, file.found, file.written_before + file.written);
  run.total += file.written;
}

void HandOver(DriverRun& run, RewriteQueue& queue, HandedOver file) {
  const platform::FileIdentity before = file.rewrite.handover.before;
  const platform::FileIdentity after = file.rewrite.handover.after;
  std::shared_ptr<writers::StagedRewrite> staged = std::move(file.rewrite.handover.staged);
  std::shared_ptr<UndoStore::StagedCopy> copy = file.copy.HandOver();
  auto shared = std::make_shared<HandedOver>(std::move(file));
  queue.Add(std::move(copy), std::move(staged),
            [&run, &queue, shared](const writers::Commit& commit) {
              TellHandedOver(run, queue, *shared, commit);
            },
            before, after);
}

FileEnd BlockFile(DriverRun& run, RewriteQueue& queue, const FileToRun& entry,
                  const ReplaceArgs& args, RunForm kind) {
  RunOutput& output = queue.output();
  SendStatus(status::kLoading, entry.subject);
  const DriverRun::Load load = run.LoadFile(entry, true);
  if (load == DriverRun::Load::kOutOfResources) return FileEnd::kFail;
  if (load == DriverRun::Load::kInterrupted) return FileEnd::kInterrupted;
  if (load != DriverRun::Load::kLoaded) {
    output.NotLoaded(entry.path, load == DriverRun::Load::kNotText);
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
  const int32_t kept = run.CountKept();
  if (kept == 0) {
    output.Searched(entry.path, 0);
    return FileEnd::kNext;
  }
  PendingCopy copy;
  if (args.safe_copy && !copy.Take(run, queue, entry.path)) {
    output.NotWritten(entry.path, kept, 0, NotWrittenAt::kSafeCopy);
    return FileEnd::kNext;
  }
  SendStatus(RewriteStatus(run, kind, args.block_mode), entry.subject);
  const RewriteResult written = RewriteBlock(run, args, kind, queue.FlushFor(copy, true));
  if (written.handover.staged) {
    HandOver(run, queue, HandedOver{entry.path, kept, 0, written.written, copy, written});
    return FileEnd::kNext;
  }
  if (written.written < 0) {
    if (written.handover.copy_missing || copy.Failed(run, entry.path)) {
      if (written.interrupted) return FileEnd::kFail;
      output.NotWritten(entry.path, kept, 0, NotWrittenAt::kSafeCopy);
      return FileEnd::kNext;
    }
    // A file not as it was keeps its copy and entry, for Undo.
    if (!written.handover.copy_stays) copy.Unused(run, queue);
    if (written.interrupted) return FileEnd::kFail;
    output.NotWritten(entry.path, kept, 0, NotWrittenAt::kRewrite);
    return FileEnd::kNext;
  }
  output.Replaced(entry.path, kept, written.written);
  run.total += written.written;
  return FileEnd::kNext;
}

int32_t RunBlockKind(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                     RunForm kind, bool list_form) {
  DriverRun run(parts, routine, args.flags, true);
  const RunStart start = StartReplaceRun(run, args, list_form, kind);
  // A replace pattern is searched in the content of every file, which a
  // file searched ahead does not hand over.
  const AheadRequest ahead{.list_form = list_form, .list_file = args.list_file, .rewrites = true};
  return RunReplace(run, start, args, args.replace_pattern ? nullptr : &ahead,
                    [&](RewriteQueue& queue, const FileToRun& entry) {
    return BlockFile(run, queue, entry, args, kind);
  });
}

// What happened to one file of a string run.
struct StringFileState {
  int64_t found = 0;
  int64_t written = 0;
  PendingCopy copy;
  NotWrittenAt left_at = NotWrittenAt::kLoad;  // where the file ended, when it did
  bool copy_stays = false;  // not as it was, or its earlier content kept nowhere else: its copy stays
  RewriteResult handed_over;  // the last pair's rewrite, when handed to the pool
};

enum class PairEnd { kNextPair, kEndFile, kStop, kFail, kInterrupted };

// `last`: no later pair rewrites this file, so its rewrite may be handed over.
PairEnd ApplyPair(DriverRun& run, RewriteQueue& queue, const FileToRun& entry,
                  const ReplaceArgs& args, StringPair& pair, bool last, StringFileState& state) {
  const EngineParts& parts = run.parts();
  if (SetFindPatternFromPair(parts, pair.find_text, args.expression, args.caret) < 0) {
    return PairEnd::kFail;
  }
  SendStatus(status::kLoading, entry.subject);
  const DriverRun::Load load = run.LoadFile(entry, true);
  if (load == DriverRun::Load::kOutOfResources) return PairEnd::kFail;
  if (load == DriverRun::Load::kInterrupted) return PairEnd::kInterrupted;
  if (load != DriverRun::Load::kLoaded) {
    state.left_at = NotWrittenAt::kLoad;
    return run.output().RetriesWithNextPair() ? PairEnd::kNextPair : PairEnd::kEndFile;
  }
  const int32_t found = run.Search(entry, pair.find_text);
  if (found < 0) return PairEnd::kFail;
  if (run.ShouldReview(found)) {
    const MatchDecision decision = run.Review(entry, kReplaceDisplayMode, {});
    if (auto end = EndAfterReview(decision, PairEnd::kNextPair, PairEnd::kStop, PairEnd::kFail)) {
      return *end;
    }
  }
  const int32_t kept = run.CountKept();
  state.found += kept;
  if (kept == 0) return PairEnd::kNextPair;
  if (args.safe_copy && !state.copy.taken()) {
    if (!state.copy.Take(run, queue, entry.path)) {
      state.left_at = NotWrittenAt::kSafeCopy;
      return PairEnd::kEndFile;
    }
  }
  SendStatus(status::kReplacing, entry.subject);
  const RewriteFlush flush = queue.FlushFor(state.copy, last);
  const RewriteResult written =
      args.numbering.on
          ? WriteNumbered(parts, run.routine(), run.file(), pair.replace_text,
                          TextOf(args.numbering.keyword),
                          FirstValue(args.numbering, pair.replacement_count),
                          args.numbering.increment, 0, args.caret, flush)
          : WriteReplaced(parts, run.routine(), run.file(), pair.replace_text, 0, args.caret,
                          flush);
  if (written.handover.staged) {
    state.handed_over = written;
    return PairEnd::kNextPair;
  }
  if (written.written < 0) {
    if (written.handover.copy_missing || state.copy.Failed(run, entry.path)) {
      if (written.interrupted) return PairEnd::kFail;
      state.left_at = NotWrittenAt::kSafeCopy;
      return PairEnd::kEndFile;
    }
    state.copy_stays = written.handover.copy_stays;
    if (written.interrupted) return PairEnd::kFail;
    state.left_at = NotWrittenAt::kRewrite;
    return PairEnd::kEndFile;
  }
  if (args.numbering.on) pair.replacement_count += written.written;
  state.written += written.written;
  run.total += written.written;
  return PairEnd::kNextPair;
}

// The last pair the file loop visits: a pair that fails the run, or the
// last selected one.
size_t LastPairVisited(ItemList& pairs) {
  size_t last = pairs.Count();
  for (size_t j = 0; j < pairs.Count(); ++j) {
    const auto* pair = pairs.As<StringPair>(j);
    if (pair == nullptr || pair->find_text.empty() || pair->state != 0) last = j;
  }
  return last;
}

FileEnd StringFile(DriverRun& run, RewriteQueue& queue, const FileToRun& entry,
                   const ReplaceArgs& args) {
  ItemList& pairs = *run.parts().string_pairs;
  const size_t last = LastPairVisited(pairs);
  StringFileState state;
  PairEnd end = PairEnd::kNextPair;
  for (size_t j = 0; j < pairs.Count() && end == PairEnd::kNextPair; ++j) {
    auto* pair = pairs.As<StringPair>(j);
    if (pair == nullptr || pair->find_text.empty()) return FileEnd::kFail;
    if (pair->state == 0) continue;
    end = ApplyPair(run, queue, entry, args, *pair, j == last, state);
  }
  const auto written = static_cast<int32_t>(state.written);
  RunOutput& output = queue.output();
  // No pair changed the file: a copy made for it on this visit goes.
  if (state.written == 0 && !state.handed_over.handover.staged && !state.copy_stays) {
    state.copy.Unused(run, queue);
  }
  switch (end) {
    case PairEnd::kFail:
      return FileEnd::kFail;
    case PairEnd::kEndFile:
      output.NotWritten(entry.path, state.found, written, state.left_at);
      return FileEnd::kNext;
    case PairEnd::kStop:
      output.Stopped(entry.path, state.found, written);
      return FileEnd::kStop;
    case PairEnd::kInterrupted:
      // Stopped at this file: what earlier pairs wrote is told, as a stop tells it.
      output.Stopped(entry.path, state.found, written);
      return FileEnd::kInterrupted;
    case PairEnd::kNextPair:
      break;
  }
  if (state.handed_over.handover.staged) {
    HandOver(run, queue,
             HandedOver{entry.path, state.found, written, state.handed_over.written, state.copy,
                        state.handed_over});
    return FileEnd::kNext;
  }
  output.Replaced(entry.path, state.found, written);
  return FileEnd::kNext;
}

}  // namespace

int32_t ReplaceBlock(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                     bool list_form) {
  return RunBlockKind(parts, routine, args, RunForm::kBlock, list_form);
}

int32_t ChangeCase(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                   bool list_form) {
  return RunBlockKind(parts, routine, args, RunForm::kCaseChange, list_form);
}

int32_t ReplaceString(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                      bool list_form) {
  DriverRun run(parts, routine, args.flags);
  const RunStart start = StartReplaceRun(run, args, list_form, RunForm::kString);
  const AheadRequest ahead{.list_form = list_form,
                           .list_file = args.list_file,
                           .from_pairs = true,
                           .expression = args.expression,
                           .caret = args.caret,
                           .rewrites = true};
  return RunReplace(run, start, args, &ahead, [&](RewriteQueue& queue, const FileToRun& entry) {
    return StringFile(run, queue, entry, args);
  });
}

}  // namespace tenvik::drivers
