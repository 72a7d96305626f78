// The one place where the option records of the runs become the positional
// flags of the engine's numbered calls. The program drives literal texts
// (the expression flag stays 0) and no replace list or replace pattern.
#include "services/engine/engine.h"

#include "services/engine/engine_callbacks.h"

namespace tenvik::program {

namespace {

constexpr int32_t kLiteral = 0;  // expression flag: the texts are literal
// These three zeros fill the replace-list, replace-pattern and replace-pattern-match slots of
// every ReplaceBlock call, in that order, so the engine uses none of those features.
constexpr int32_t kNoReplaceList = 0;
constexpr int32_t kNoReplacePattern = 0;
constexpr int32_t kNoReplacePatternMatch = 0;

// The engine takes its switches as the integers 0 or 1: true becomes 1 and false becomes 0.
int32_t Flag(bool on) { return on ? 1 : 0; }

}  // namespace

int32_t Engine::FindString(const FindOptions& o, const ListFileRun* list_file) {
  // Made first, so its destructor runs after the binder call on every return path, including when
  // the call throws EngineBindError. A status held back from an earlier call is shown before this
  // run starts.
  const StatusShownAtReturn status_shown;
  // Stored before the call, whether or not the run succeeds, so RunInside names the run last
  // started. FindExcludedArea does not set it, so after that call the previous run's flag stays in
  // place.
  run_inside_ = o.inside;
  // Without a list file the plain call runs. The _f variant takes the same flags plus the list and
  // result file paths, which go just before the inside flag.
  if (list_file == nullptr) {
    return binder_->FindString(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                               o.reportFile.constData(), kLiteral, Flag(o.caret), Flag(o.review),
                               Flag(o.inside));
  }
  return binder_->FindString_f(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                               o.reportFile.constData(), kLiteral, Flag(o.caret), Flag(o.review),
                               list_file->listFile.constData(), list_file->resultFile.constData(),
                               Flag(o.inside));
}

// Unlike FindString, the block calls take neither the expression flag nor the caret flag.
int32_t Engine::FindBlock(const FindOptions& o, const ListFileRun* list_file) {
  const StatusShownAtReturn status_shown;
  run_inside_ = o.inside;
  if (list_file == nullptr) {
    return binder_->FindBlock(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                              o.reportFile.constData(), Flag(o.review), Flag(o.inside));
  }
  return binder_->FindBlock_f(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                              o.reportFile.constData(), Flag(o.review),
                              list_file->listFile.constData(), list_file->resultFile.constData(),
                              Flag(o.inside));
}

int32_t Engine::ReplaceString(const ReplaceOptions& o, const ListFileRun* list_file) {
  const StatusShownAtReturn status_shown;
  run_inside_ = o.inside;
  // When numbering is present, its keyword, start, increment and reset go between the caret flag
  // and the review flag of the Nbr calls.
  if (o.numbering) {
    const Numbering& n = *o.numbering;
    if (list_file == nullptr) {
      return binder_->ReplaceStringNbr(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                       kLiteral, Flag(o.caret), n.keyword.constData(), n.start,
                                       n.increment, Flag(n.reset), Flag(o.review), Flag(o.undo),
                                       Flag(o.inside));
    }
    return binder_->ReplaceStringNbr_f(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                       kLiteral, Flag(o.caret), n.keyword.constData(), n.start,
                                       n.increment, Flag(n.reset), Flag(o.review), Flag(o.undo),
                                       list_file->listFile.constData(),
                                       list_file->resultFile.constData(), Flag(o.inside));
  }
  // Without numbering, the plain replace calls take the same flags without the four numbering
  // values.
  if (list_file == nullptr) {
    return binder_->ReplaceString(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                  kLiteral, Flag(o.caret), Flag(o.review), Flag(o.undo),
                                  Flag(o.inside));
  }
  return binder_->ReplaceString_f(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                  kLiteral, Flag(o.caret), Flag(o.review), Flag(o.undo),
                                  list_file->listFile.constData(),
                                  list_file->resultFile.constData(), Flag(o.inside));
}

// The block text comes first, and r.mode follows the undo flag or the file paths. Here the inside
// flag comes before the caret flag, the reverse of the string calls.
int32_t Engine::ReplaceBlock(const BlockReplacement& r, const ReplaceOptions& o,
                             const ListFileRun* list_file) {
  const StatusShownAtReturn status_shown;
  run_inside_ = o.inside;
  if (o.numbering) {
    const Numbering& n = *o.numbering;
    if (list_file == nullptr) {
      return binder_->ReplaceBlockNbr(r.text.constData(), Flag(o.matchCase), Flag(o.wholeWord),
                                      Flag(o.textCheck), n.keyword.constData(), n.start,
                                      n.increment, Flag(n.reset), Flag(o.review), Flag(o.undo),
                                      r.mode, kNoReplaceList, kNoReplacePattern,
                                      kNoReplacePatternMatch, Flag(o.inside), Flag(o.caret));
    }
    return binder_->ReplaceBlockNbr_f(r.text.constData(), Flag(o.matchCase), Flag(o.wholeWord),
                                      Flag(o.textCheck), n.keyword.constData(), n.start,
                                      n.increment, Flag(n.reset), Flag(o.review), Flag(o.undo),
                                      list_file->listFile.constData(),
                                      list_file->resultFile.constData(), r.mode, kNoReplaceList,
                                      kNoReplacePattern, kNoReplacePatternMatch, Flag(o.inside),
                                      Flag(o.caret));
  }
  if (list_file == nullptr) {
    return binder_->ReplaceBlock(r.text.constData(), Flag(o.matchCase), Flag(o.wholeWord),
                                 Flag(o.textCheck), Flag(o.review), Flag(o.undo), r.mode,
                                 kNoReplaceList, kNoReplacePattern, kNoReplacePatternMatch,
                                 Flag(o.inside), Flag(o.caret));
  }
  return binder_->ReplaceBlock_f(r.text.constData(), Flag(o.matchCase), Flag(o.wholeWord),
                                 Flag(o.textCheck), Flag(o.review), Flag(o.undo),
                                 list_file->listFile.constData(),
                                 list_file->resultFile.constData(), r.mode, kNoReplaceList,
                                 kNoReplacePattern, kNoReplacePatternMatch, Flag(o.inside),
                                 Flag(o.caret));
}

// Takes only the three match flags and the report file: no review, inside or caret flag, and no
// list file form.
int32_t Engine::FindExcludedArea(const FindOptions& o) {
  const StatusShownAtReturn status_shown;
  return binder_->FindExcludedArea(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                   o.reportFile.constData());
}

int32_t Engine::ChangeCase(bool upper, const ReplaceOptions& o, const ListFileRun* list_file) {
  const StatusShownAtReturn status_shown;
  run_inside_ = o.inside;
  // The engine's case slot takes 1 for upper case and 0 for lower case. It is passed after the
  // undo flag, or after the file paths in the _f form.
  const int32_t case_mode = upper ? 1 : 0;
  if (list_file == nullptr) {
    return binder_->change_case_i(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                  Flag(o.review), Flag(o.undo), case_mode, Flag(o.inside));
  }
  return binder_->change_case_f(Flag(o.matchCase), Flag(o.wholeWord), Flag(o.textCheck),
                                Flag(o.review), Flag(o.undo), list_file->listFile.constData(),
                                list_file->resultFile.constData(), case_mode, Flag(o.inside));
}

}  // namespace tenvik::program
