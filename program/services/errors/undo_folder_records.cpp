/*
 * Picks two kinds of engine record by their context and fixed phrases: StoppedRewrites splits each
 * recovery record into path, put-back flag and the engine's remaining words, and KeptFrom finds
 * where a kept-aside file stood.
 */
#include "services/errors/undo_folder_records.h"

namespace tenvik::program {

namespace {

// The engine's words in its records (undo/undo_store.cpp, writers/private_copy.cpp).
constexpr char kRecovering[] = "Recovering an interrupted rewrite";
// Each sizeof below counts the closing NUL, hence the "- 1" wherever a phrase's length is skipped.
constexpr char kStopped[] = " was being rewritten in place when its run stopped";
constexpr char kPutBack[] = "; its earlier content was put back";
constexpr char kAnd[] = ", and ";
constexpr char kEmptying[] = "Emptying undo folder";
constexpr char kKeptAs[] = "; it was kept as ";
constexpr char kNotAList[] = " is not an undo list";
constexpr char kNotAStoreFile[] = " is not a file of the undo store";

}  // namespace

QList<StoppedRewrite> StoppedRewrites(const QList<LogRecord>& records) {
  QList<StoppedRewrite> stopped;
  for (const LogRecord& record : records) {
    if (record.context != kRecovering) continue;
    const qsizetype at = record.message.indexOf(kStopped);
    if (at <= 0) continue;
    StoppedRewrite rewrite;
    rewrite.path = record.message.left(at);
    // For "/d/f was being rewritten in place when its run stopped; its earlier content was put
    // back, in front of 12 bytes..." path is "/d/f", put_back true and found "in front of 12
    // bytes...".
    const QByteArray rest = record.message.mid(at + qsizetype(sizeof(kStopped)) - 1);
    rewrite.put_back = rest.startsWith(kPutBack);
    if (rewrite.put_back) {
      // ", in front of N bytes another program added ...", or " (its
      // modification time could not be given back: ...)".
      QByteArray note = rest.mid(qsizetype(sizeof(kPutBack)) - 1);
      if (note.startsWith(", ")) note = note.mid(2);
      if (note.startsWith(" (") && note.endsWith(')')) note = note.mid(2).chopped(1);
      rewrite.found = note;
    } else {
      rewrite.found = rest.startsWith(kAnd) ? rest.mid(qsizetype(sizeof(kAnd)) - 1) : rest;
    }
    stopped.append(rewrite);
  }
  return stopped;
}

QByteArray KeptFrom(const QList<LogRecord>& records, const QByteArray& kept) {
  // Searched from the last record back, so the newest emptying that kept something under this name
  // answers.
  for (qsizetype i = records.size() - 1; i >= 0; --i) {
    const LogRecord& record = records[i];
    if (record.context != kEmptying || !record.message.endsWith(kKeptAs + kept)) continue;
    const QByteArray head = record.message.chopped(qsizetype(sizeof(kKeptAs)) - 1 + kept.size());
    for (const char* is_not : {kNotAList, kNotAStoreFile}) {
      if (head.endsWith(is_not)) return head.chopped(qsizetype(qstrlen(is_not)));
    }
  }
  return {};
}

}  // namespace tenvik::program
