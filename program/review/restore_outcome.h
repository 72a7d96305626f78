#pragma once
// What a restore came to. The engine's Undo answers the number of entries
// left, and 0 also when it restored nothing because the undo list file had
// gone; a failed entry stays in the list and gets a line in the failure
// file (the undo list file's name with ".error"). So a restore failed when
// the engine answered -1, when the undo list file is not there afterwards
// (a restore rewrites it), or when the engine still holds other than the
// entries it said were left; otherwise the entries gone were restored, and
// the failure file's lines count those that could not be.
//
// Where the undo folder cannot be written, the engine puts files back but
// can neither note them restored nor rewrite the list: they stay listed,
// with their copies, and it answers -1. Then the files themselves tell
// what came back: a chosen entry the engine no longer holds was restored,
// and one it still holds was restored only when its file holds what its
// safe copy holds.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "services/errors/data_folder.h"

namespace tenvik::program {

struct RestoreOutcome {
  bool failed = false;  // "An error occurred while restoring file(s)"
  int restored = 0;
  int not_restored = 0;  // entries refused or failed, still in the list
  // Judged against the files (JudgeAgainstFiles):
  bool list_updated = true;  // the undo list holds just the entries left
  int still_listed = 0;      // restored, but still listed with their copies
  QStringList not_restored_files;
};

// `before` and `after` are the engine's entry counts around Undo, `left`
// its answer.
RestoreOutcome JudgeRestore(int before, int32_t left, int after, const QByteArray& undo_list_file);

// An entry of the undo list: its original and its safe copy.
struct UndoPair {
  QByteArray original;
  QByteArray safe_copy;
};
// The entries chosen before the Undo judged against those `held` after it
// and the files on disk; `judged` is what JudgeRestore made of the engine's
// answer.
RestoreOutcome JudgeAgainstFiles(const RestoreOutcome& judged, const QList<UndoPair>& chosen,
                                 const QList<UndoPair>& held);

// The message of a restore that did not fail: "3 files(s) have been
// restored" (the one-file form "1 file has been restored"), and a line
// naming the entries that could not be restored.
QString RestoredText(const RestoreOutcome& outcome);

// The message of a restore whose undo list could not be brought in line:
// how many files came back, which did not, and why the list could not be
// updated (`problem`), with the way out.
QString ListNotUpdatedText(const RestoreOutcome& outcome, const FolderProblem& problem);
// What the user does about `problem` for a later Restore to finish.
QString RestoreWayOut(const FolderProblem& problem);

// The message of a Restore that found the undo list file `list` gone
// since the window read it (its folder or itself moved away or deleted),
// and restored nothing: the system's reason, and where the safe copies are.
struct GoneListNotice {
  QString title;
  QString text;
};
GoneListNotice DescribeGoneList(const QByteArray& list);

}  // namespace tenvik::program
