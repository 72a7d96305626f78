#pragma once
// The texts that tell the user what the engine found in the undo folder
// while the program could not ask: rewrites in place a crash stopped, and
// what stood at the names of the undo list and its files and was kept
// aside (undo_notices.cpp shows them).
#include <QByteArray>
#include <QList>
#include <QString>

#include "services/errors/undo_folder_records.h"

namespace tenvik::program {

// The files put back as they were and those kept as they were found, each
// named; a paragraph ending in an empty line, or nothing for none.
QString StoppedRewritesText(const QList<StoppedRewrite>& stopped);

// What was kept aside as each of `kept` ("<undo list>.damaged-<N>"), in its
// own words (a damaged list, a folder, a link, a pipe), where it stood, and
// what that means for Undo.
struct KeptAsideNotice {
  QString title;
  QString text;
};
KeptAsideNotice DescribeKeptAside(const QList<QByteArray>& kept);

}  // namespace tenvik::program
