/*
 * Rewrites the searched file with its kept matches changed. RewriteMatches checks the text and
 * every match record and counts the kept ones. It then runs an optional check and streams the text
 * through SafeRewrite: the bytes between kept matches are copied, and each kept match goes to a
 * callback. The public writers differ only in that callback. The rewrite's identities and staged
 * commit are passed back through the caller's handover before the outcome decides the answer.
 */
#include "writers/match_writers.h"

#include <algorithm>
#include <functional>
#include <string>

#include "bridge/error_log.h"
#include "text/ascii.h"
#include "writers/carets.h"
#include "writers/numbering.h"
#include "writers/safe_write.h"

namespace tenvik::writers {

namespace {

constexpr const char* kChecking = "Checking file before writing";
// Match positions are 32-bit numbers to the host.
constexpr uint64_t kLargestText = 0xFFFFFFFFull;

// Writes the output for one kept match; false when the sink refused it.
using MatchOutput =
    std::function<bool(const MatchRecord& match, std::string_view bytes, OutputSink& sink)>;
// Refuses (with its own record) before anything is written, given the
// number of kept matches.
using KeptCheck = std::function<bool(uint64_t kept)>;

// A null C string reads as empty, so a missing replacement or keyword is accepted.
std::string_view Text(const char* text) { return text != nullptr ? text : ""; }

// Any mode other than the two insert modes drops the match and puts only the text. With
// kInsertBefore, text "x" over match "ab" puts "xab".
bool PutPlaced(OutputSink& sink, std::string_view match, std::string_view text, int32_t mode) {
  if (mode == kInsertBefore) return sink.Put(text) && sink.Put(match);
  if (mode == kInsertAfter) return sink.Put(match) && sink.Put(text);
  return sink.Put(text);
}

int32_t Refuse(const std::string& message, const char* routine) {
  LogError(message.c_str(), kChecking, routine);
  return -1;
}

int32_t RewriteMatches(PatternEngine& engine, const RewriteTarget& target,
                       const MatchOutput& output, const KeptCheck& check = {}) {
  bool* const interrupted = target.interrupted;
  const char* const routine = target.routine;
  if (interrupted != nullptr) *interrupted = false;
  // A missing or empty path answers -1 without a record.
  if (target.path == nullptr || *target.path == '\0') return -1;
  const std::string name = target.path;
  const std::string_view text = engine.text();
  if (text.empty()) return Refuse(name + " is empty; it was left unchanged", routine);
  // kLargestText is 2^32 - 1, so any text of 4 GiB or more is refused.
  if (text.size() > kLargestText) {
    return Refuse(name + " is 4 GiB or larger, beyond what match positions can hold;" +
                      " it was left unchanged",
                  routine);
  }
  ItemList& matches = engine.match_list();
  const uint32_t total = matches.Count();
  uint64_t kept = 0;
  // Every record is checked before anything is written, unkept ones too. A null record, one ending
  // past the text, or one whose end lies below its offset refuses the whole file.
  for (uint32_t i = 0; i < total; ++i) {
    const auto* match = matches.As<MatchRecord>(i);
    if (match == nullptr || match->end() > text.size() || match->end() < match->offset) {
      return Refuse(name + " has a match outside its content; it was left unchanged", routine);
    }
    if (match->state != 0) ++kept;
  }
  // With no kept match the answer is 0 before SafeRewrite is reached, so the file is not touched.
  if (kept == 0) return 0;
  // The check writes its own record, so none is written here.
  if (check && !check(kept)) return -1;

  SafeWriteRequest request;
  request.path = name;
  request.routine = routine;
  request.expected_size = text.size();
  request.expected_stamp = target.loaded;
  request.current_content = text;
  request.existing_copy = target.undo.existing_copy;
  request.private_copy_folder = target.undo.private_copy_folder;
  request.copy_ready = target.copy_ready;
  request.notes = target.notes;
  std::shared_ptr<StagedRewrite> staged;
  // A staged rewrite is asked for only when the caller hands the rewrite over; it is moved into
  // the handover below.
  if (target.hand_over) request.stage = &staged;
  int32_t written = 0;
  const WriteResult result = SafeRewrite(request, [&](OutputSink& sink) {
    written = 0;
    // `last` is the first byte of the text not yet written.
    size_t last = 0;
    engine.Progress(0, total);
    for (uint32_t i = 0; i < total; ++i) {
      engine.Progress(i, total);
      if (engine.Poll() == 1) {
        if (interrupted != nullptr) *interrupted = true;
        return false;
      }
      // This needs no null test: the loop above already refused any null record.
      const auto& match = *matches.As<MatchRecord>(i);
      if (match.state == 0) continue;
      // Only a gap in front of the match is copied; a match starting inside an earlier one copies
      // no gap.
      if (last < match.offset && !sink.Put(text.substr(last, match.offset - last))) return true;
      if (!output(match, text.substr(match.offset, match.length), sink)) return true;
      // The max keeps `last` from moving back. Matches at [2,6) and then [3,5) leave `last` at 6.
      last = std::max(last, match.end());
      ++written;
    }
    // The rest of the text after the last written match ends the output.
    sink.Put(text.substr(last));
    engine.Progress(total, total);
    return true;
  });
  // The handover is filled whatever the outcome, so on -1 the caller still learns whether the safe
  // copy was missing or must stay.
  if (RewriteHandOver* handover = target.handover) {
    handover->before = result.before;
    handover->after = result.after;
    handover->copy_missing = result.copy_missing;
    handover->copy_stays = result.copy_stays;
    handover->staged = std::move(staged);
  }
  // A Pending outcome answers the count now, and the caller holding the staged rewrite commits it.
  if (result.outcome == WriteOutcome::Pending) return written;
  if (result.outcome != WriteOutcome::Written) return -1;
  // Only a written file moves its safe copy on to the new identity.
  if (target.undo.file_moved) target.undo.file_moved(result.before, result.after);
  return written;
}

}  // namespace

int32_t WriteReplaced(PatternEngine& engine, const RewriteTarget& target, const char* replacement,
                      int32_t block_mode, int32_t caret_flag) {
  // The replacement is prepared once, with the caret flag, and reused for every match.
  const std::string prepared = PreparedReplacement(Text(replacement), caret_flag);
  return RewriteMatches(engine, target,
                        [&](const MatchRecord&, std::string_view bytes, OutputSink& sink) {
                          return PutPlaced(sink, bytes, prepared, block_mode);
                        });
}

int32_t WriteMatchReplacements(PatternEngine& engine, const RewriteTarget& target,
                               int32_t block_mode) {
  return RewriteMatches(engine, target,
                        [&](const MatchRecord& match, std::string_view bytes, OutputSink& sink) {
                          return PutPlaced(sink, bytes, match.replacement, block_mode);
                        });
}

int32_t WriteNumbered(PatternEngine& engine, const RewriteTarget& target, const char* replacement,
                      const char* keyword, int64_t start, int32_t increment, int32_t block_mode,
                      int32_t caret_flag) {
  const std::string prepared = PreparedReplacement(Text(replacement), caret_flag);
  const std::string_view key = Text(keyword);
  // The check refuses only when the keyword occurs in the prepared replacement and a counter value
  // leaves 32 bits. For example, start 2147483646 with increment 1 over 3 kept matches ends at
  // 2147483648 and is refused.
  auto fits = [&](uint64_t kept) {
    // Only a counter that is written can leave the range.
    if (key.empty() || prepared.find(key) == std::string::npos ||
        CounterFits(start, increment, kept)) {
      return true;
    }
    Refuse(std::string(Text(target.path)) + " was left unchanged: its numbering from " +
               std::to_string(start) + " by " + CounterText(increment) + " over " +
               std::to_string(kept) + " matches leaves the range of 32-bit numbers",
           target.routine);
    return false;
  };
  // The counter lives outside the callback and advances once per written kept match, in match
  // order.
  int64_t counter = start;
  return RewriteMatches(
      engine, target,
      [&](const MatchRecord&, std::string_view bytes, OutputSink& sink) {
        // An empty keyword writes the replacement as it is.
        const std::string numbered =
            key.empty()
                ? prepared
                : SubstituteKeyword(prepared, key, CounterText(static_cast<int32_t>(counter)))
                      .value_or(std::string());
        counter += increment;
        return PutPlaced(sink, bytes, numbered, block_mode);
      },
      fits);
}

int32_t WriteCaseChanged(PatternEngine& engine, const RewriteTarget& target, int32_t case_mode) {
  // One buffer is reused for each match. Mode kLowerCase folds each byte with FoldAscii, any other
  // mode uses UpperAscii, and the result always replaces the match whatever the block mode.
  std::string changed;
  return RewriteMatches(
      engine, target, [&](const MatchRecord&, std::string_view bytes, OutputSink& sink) {
        changed.assign(bytes);
        for (char& c : changed) {
          const auto byte = static_cast<unsigned char>(c);
          c = static_cast<char>(case_mode == kLowerCase ? FoldAscii(byte) : UpperAscii(byte));
        }
        return sink.Put(changed);
      });
}

}  // namespace tenvik::writers
