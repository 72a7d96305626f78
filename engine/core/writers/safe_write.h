#pragma once
// The one way the engine replaces the content of an existing file.
//
// The file is checked first (it must be a regular file the process may open
// for writing, and, where the caller says how it was when read, the same
// file unchanged since; a symbolic link is followed, the link stays). The new content
// goes to a temporary file in the same folder, which is given the original's
// owner, extended attributes and permission bits, flushed and renamed over
// it; then the folder is flushed. Where a rename would change what the file
// is (more than one hard link, an owner or group that cannot be given back,
// an attribute that cannot be copied, a folder where no new file can be
// made), the file is rewritten in place, but only after a copy of it
// exists (its safe copy, and a private copy the next run puts back after a
// crash; see in_place_rewrite.h). Another program that writes the file
// meanwhile loses nothing: a lease keeps it out where the file system
// grants one, the file is checked once more right before the rename, and
// what the rename displaced is proved to be the file that was read,
// unchanged; anything else is put back (or, where it cannot be, kept
// beside the file with a record; see StagedRewrite).
// Temporaries a crash left in the folder are removed first.
// Every write, flush, close and rename is checked; on any failure
// the original stays whole, the temporary file is removed and a record names
// the file and the system's reason.
#include "writers/write_request.h"

namespace tenvik::writers {

WriteResult SafeRewrite(const SafeWriteRequest& request, const ContentProducer& produce);

// Writes the records `commit` carries, naming `routine`.
void RecordCommit(const Commit& commit, const char* routine);

}  // namespace tenvik::writers
