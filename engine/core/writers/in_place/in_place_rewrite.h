#pragma once
// A file rewritten in place, through the descriptor that checked it may be
// written: where a rename would change what the file is (see safe_write.h).
//
// Its earlier and new content are copied aside first (its safe copy, and
// the private copies a crash's recovery reads). Then another program is
// kept out for the whole write: a write lease, where the file system grants
// one, makes any other open of the file wait until the new content is
// whole and flushed, so a write of theirs lands after ours, whole. A file
// another program holds open already is left unchanged. Under the lease the
// file is checked once more against what was read. Where no lease can be
// had, or it was broken before the end, the file is proved after the flush
// to hold exactly what was written; a file that holds anything else was
// written to by another program meanwhile: it stays as it is, told as
// failed, its earlier content kept in a copy the record names.
#include <string>

#include "platform/file_status.h"
#include "writers/write_request.h"

namespace tenvik::writers {

struct InPlaceFile {
  std::string target;           // the file itself, links followed
  int fd = -1;                  // opened for writing by the check; closed here
  platform::FileStatus status;  // as the check found it
};

// Rewrites `file` in place with what `produce` gives (which never throws);
// `result` comes in with the file's identities and goes out with the outcome.
WriteResult RewriteInPlace(const SafeWriteRequest& request, const ContentProducer& produce,
                           InPlaceFile file, WriteResult result);

}  // namespace tenvik::writers
