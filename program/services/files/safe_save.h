#pragma once
// Writes a whole file the safe way: the new content goes to a temporary file
// in the same folder, is flushed to disk, and then replaces the file by a
// rename, so the old file stays whole until the new one is complete. The
// file keeps its permission bits; a symbolic link keeps pointing at its
// target, which is the file rewritten. A file the process may not write is
// refused before anything is written, since a rename would ignore its mode.
#include <QByteArray>
#include <QString>

namespace tenvik::program {

struct SaveOutcome {
  bool saved = false;
  QString reason;  // the system's reason when not saved
};

SaveOutcome SaveFileSafely(const QByteArray& path, const QByteArray& content);

}  // namespace tenvik::program
