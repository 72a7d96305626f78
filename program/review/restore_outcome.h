#pragma once
// What a restore came to. The engine's Undo answers the number of entries
// left, and 0 also when it restored nothing because the undo list file had
// gone; a failed entry stays in the list and gets a line in the failure
// file (the undo list file's name with ".error"). So a restore failed when
// the engine answered -1, when the undo list file is not there afterwards
// (a restore rewrites it), or when the engine still holds other than the
// entries it said were left; otherwise the entries gone were restored, and
// the failure file's lines count those that could not be.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tenvik::program {

struct RestoreOutcome {
  bool failed = false;   // "An error occurred while restoring file(s)"
  int restored = 0;
  int not_restored = 0;  // entries refused or failed, still in the list
};

// `before` and `after` are the engine's entry counts around Undo, `left`
// its answer.
RestoreOutcome JudgeRestore(int before, int32_t left, int after, const QByteArray& undo_list_file);

// The message of a restore that did not fail: "3 files(s) have been
// restored" (the one-file form "1 file has been restored"), and a line
// naming the entries that could not be restored.
QString RestoredText(const RestoreOutcome& outcome);

}  // namespace tenvik::program
