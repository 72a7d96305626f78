#pragma once
// A file rewritten in place is first copied into the undo folder, and its
// new content is written there too before the file itself is touched,
// with undo on (its safe copy may hold an older content: that of the run's
// start) and off alike. A record beside the copies names the file (its
// path, device and inode) while the file may be half written: when a crash
// stops the write, or a write that failed could not be put back, the next
// run (or SetUndoFile, or Undo) compares the file with both copies and puts
// the earlier content back only over what the stopped write left, never
// over a write that finished nor over a change made since.
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "writers/content_digest.h"
#include "writers/output_sink.h"

namespace tenvik::writers {

// The record's name is its copy's name followed by this.
inline constexpr std::string_view kRecordSuffix = ".original";
// The new content's name is its copy's name followed by this.
inline constexpr std::string_view kNewContentSuffix = ".new";

struct PrivateCopy {
  std::string copy;         // the content before the rewrite
  std::string new_content;  // the content the rewrite writes
  std::string record;
  ContentDigest copy_digest;  // of the copy, as it was made
  uint64_t new_size = 0;      // of the new content, once written
  ContentDigest new_digest;
};

// Copies `target` (whose status is `status`) into `folder`, keeping its
// modification time, flushed. False with errno set; nothing is left then.
bool MakePrivateCopy(const std::string& folder, const std::string& target,
                     const platform::FileStatus& status, PrivateCopy& made);
// Writes the new content through the sink `produce` fills, flushed, and
// takes its size and digest: false when cancelled or failed (errno set when it failed; nothing of
// the new content is left then).
bool WriteNewContent(PrivateCopy& made, const std::function<bool(OutputSink&)>& produce,
                     bool& cancelled);
// Records the rewrite once both copies are whole: the record (the file's
// path and identity, the digest of each copy) and the folder naming all
// three are flushed. From then on a crash is recovered. False with errno
// set (nothing recorded).
bool RecordRewrite(const PrivateCopy& made, const std::string& target,
                   const platform::FileIdentity& id);
// Notes in the record, flushed, the length and digest of another
// program's bytes a put-back is about to keep at the earlier end: a kill
// part-way then leaves a file the next run tells apart from one that
// still holds some of the new content there. False with errno set.
bool NoteKeptOthers(const PrivateCopy& made, uint64_t length, const ContentDigest& digest);
// The write finished: its record goes first and that is flushed, so that
// no later run takes the file for half written; then the copies.
void FinishPrivateCopy(const PrivateCopy& made);
// The file was not changed, or was put back: everything goes.
void RemovePrivateCopy(const PrivateCopy& made);
// The file holds neither its earlier content nor what the rewrite left
// (another program wrote to it meanwhile) and stays as it is: its earlier
// content goes to a name of its own the user sees (the copy's without its
// leading dot, which no sweep removes), the other files go. The kept
// name, or "" with errno set (nothing moved then).
std::string KeepPrivateCopyAside(const PrivateCopy& made);
// Both contents kept so, where the file holds neither whole and the new
// content is nowhere else: the earlier content as above, the new beside
// it under the same name followed by ".new". Each name, or "" for one
// that could not be kept (errno set).
struct KeptContents {
  std::string earlier;
  std::string fresh;
};
KeptContents KeepPrivateCopiesAside(const PrivateCopy& made);

// Hears of each file put back to its earlier content, by its identity.
using PutBackHeard = std::function<void(const platform::FileIdentity& id)>;

// Looks, with a record under `routine`, at each file whose record a crash
// left in `folder`. A file that holds what a stopped write left (one of
// the shapes of stopped_write.h, or that followed by bytes another program
// added at the earlier end) is put back to its earlier content (in front
// of those bytes), through the one in-place writer and its proofs
// (stopped_write_back.h), and its time given back where the system lets it
// (a time it refuses is a note in the record). A file that holds the new
// content whole had its write finished and stays. Anything else (a change
// made since or while it was put back, another file or none at its path,
// a copy that no longer holds what the record says it held, or a copy of
// the new content gone) is left as it is and its contents kept under
// visible names the record gives; so is a file put back while another file
// took its path, which then lives on only under its other names, if any. A
// copy that cannot be put back for a failed call stays for the next run.
// Copies without a record are removed: their file was not yet touched, or
// its write had finished. False, with errno set, when the folder exists and
// cannot be listed.
bool RecoverPrivateCopies(const std::string& folder, const char* routine,
                          const PutBackHeard& put_back = {});

}  // namespace tenvik::writers
