#pragma once
// The files the program keeps for itself in its data folder: the error log,
// the undo list with the files beside it (its ".changes", ".error",
// ".restored" and ".running" notes and the damaged lists kept aside as
// ".damaged-N") and everything else in the undo folder (the safe copies).
// Writing over one of them would lose the way back to the files a
// replacement changed, or the record of what went wrong. No output the user
// aims (a report, a result file, a saved list or selection, a box's file,
// saved matches) may be one of them, however its path is spelled: ".." and
// "//", a symbolic link to it, a second hard link.
#include <QByteArray>
#include <QString>

class QWidget;

namespace tenvik::program {

// Why the program may not write `path`, in a sentence; empty when it may.
// A file that exists is compared by identity (device and inode), one that
// does not by its path with every link and "." or ".." resolved.
QString ReservedFileReason(const QByteArray& path);

// True when `path` may be written. Otherwise the user is told, over
// `owner`, which file and why (nothing is written), and the answer is false:
// also where its file system did not answer (answer_notice.h).
bool OutputMayBeWritten(QWidget* owner, const QByteArray& path);

// The undo list's files kept aside as "<undo list>.damaged-<N>", as full
// paths, by N; none without a data folder.
QList<QByteArray> DamagedUndoLists();

}  // namespace tenvik::program
