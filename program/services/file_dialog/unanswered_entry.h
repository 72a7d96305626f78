#pragma once
// What the file dialog shows for an entry of a folder whose file system did
// not answer in time (a FUSE or network mount that hangs, a link into one):
// it cannot be asked what it is, so an empty folder of the program's own
// stands in for it in the model, its date the moment the entry was found
// not answering, and the dialog's types name that one "Did not answer
// within 1 s" with a warning sign (named_file_types.h).
#include <QString>

namespace tenvik::program {

// The stand-in folder's path (made at the first call, private to this
// user); empty where it cannot be made.
QString UnansweredEntry();
// Its type, as the dialog's type column shows it.
QString UnansweredType();

}  // namespace tenvik::program
