#pragma once
// The per-user data folder (QStandardPaths::AppLocalDataLocation), where the
// error log, the undo folder and the undo list live. Created with mode 0700.
#include <QByteArray>
#include <QList>
#include <QString>

#include "services/errors/log_records.h"

namespace tenvik::program {

// The folder, without a trailing "/"; created (0700) when missing. Empty when
// it cannot be made.
QString DataFolder();
// The shared error log of the program and the engine, as bytes for the engine.
QByteArray ErrorLogPath();
// The undo list file "undo_list.txt" in the undo folder ("undo" in the data
// folder), as bytes for the engine; empty without a data folder.
QByteArray UndoListPath();

// Why the data folder cannot take the error log and the safe copies of
// Undo: a file stands in its place, or the user may not make files in it.
struct FolderProblem {
  // What the way out depends on: a folder that stands but refuses new
  // files is made writable again; something that is no folder in its
  // place (or in the place of a folder above it) is moved or deleted; a
  // file system without room is given room; a path the undo list cannot
  // hold is left for another data folder.
  enum class Cause { kOther, kNotWritable, kInTheWay, kNoRoom, kUnfitPath };
  QString folder;
  QString reason;  // the system's words; empty when the folder can be used
  Cause cause = Cause::kOther;
  QString in_the_way = {};  // kInTheWay: where what is no folder stands
  bool exists() const { return !reason.isEmpty(); }
};
// Makes the folder when it is missing, as DataFolder does.
FolderProblem DataFolderProblem();

// Why the undo folder ("undo" in a usable data folder) cannot hold the
// undo list: its path holds a tab or a line break, which would split the
// list's lines, something that is no folder stands in its place, the user
// may not make files in it, or its file system has no room left. Makes
// the folder when missing.
FolderProblem UndoFolderProblem();
// Why the undo list cannot be rewritten: the undo folder's problem, or
// what stands at the list's name or at the names of the files an Undo
// writes beside it (".restored", ".error"): nothing, no file, or a file
// the user may not write. With none of these, the reason the engine gave
// in `records` (those of the Undo) for its write of one of them.
FolderProblem UndoListRewriteProblem(const QList<LogRecord>& records);
// The undo list holds the safe copies of a replacement (it is not empty).
bool UndoListHoldsEntries();
// Where the data folder's path comes from, as a message names it:
// "XDG_DATA_HOME (<its value>)" or "the home folder (<home>/.local/share)".
QString DataFolderSource();
// The problem as a message shows it: an empty line, the folder (or file)
// on its own line, the system's reason on the next, an empty line.
QString FolderAndReason(const FolderProblem& problem);
// A path as a message shows it: tabs and line breaks in caret notation
// ("^I", "^J", "^M"), so that it stays on its line.
QString ShownPath(const QString& path);

}  // namespace tenvik::program
