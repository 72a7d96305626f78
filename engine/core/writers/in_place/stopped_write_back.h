#pragma once
// The next run puts back a file whose rewrite in place a crash stopped,
// through the one in-place writer: the writer takes the file over as if it
// had made the stopped write, and puts the earlier content back as it puts
// back after a stop of its own. What lies beyond the earlier end is settled
// first (the new content's part there cut from the end, the earlier
// content's rest appended after a cut), then the earlier content is
// written back from the last block to the first, so that a kill during
// this put-back too leaves one of the shapes a stopped write leaves. Each
// block is proved to hold what the comparison found right before it is
// written over or cut away, the size looked at before each step, whatever
// lease is held. A write lease is taken before the file is compared with
// the copies (read through the leased descriptor); where none held every
// writer to the end, the file is proved after the flush to begin with the
// earlier content, whole. The earlier modification time is given back
// once that is proved.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_status.h"
#include "writers/content_digest.h"
#include "writers/in_place/stopped_write.h"

namespace tenvik::writers {

struct StoppedWriteBack {
  StoppedWrite found = StoppedWrite::kUnreadable;  // what the comparison found
  WhereItStopped where;
  enum class Back {
    kNotTried,     // found neither half written shape: nothing was written
    kPutBack,      // the file holds its earlier content (followed by what
                   // another program had added, where it had)
    kOthersWrote,  // another program changed it meanwhile: left as it is
    kFailed,       // a call failed (`error`): it may hold part of either
  } back = Back::kNotTried;
  int error = 0;                 // kFailed, or an unreadable comparison: the reason
  const char* step = "";         // kFailed: what failed
  std::string how;               // kOthersWrote: how it changed, for a record
  std::string left;              // kOthersWrote: what it holds, where that is known
  std::optional<uint64_t> size;  // kOthersWrote: what it holds now, where it could be asked
  // kPutBack: how many bytes of another program's follow the earlier content.
  uint64_t followed_by = 0;
  // kPutBack: why its modification time could not be given back; 0 when
  // it was, or (another program's bytes following) was not to be.
  int time_error = 0;
};

// Notes, before the put-back writes anything back, the length and digest
// of another program's bytes it keeps at the earlier end (appended after
// the comparison, or after the put-back's cut of the new content's part):
// a kill part-way then leaves a file the next run tells apart from one that
// still holds some of the new content there, as after the run's put-back.
using NoteKept = std::function<void(uint64_t length, const ContentDigest& digest)>;

// Compares the file open as `fd` (for reading and writing) on `device`
// with the copies of its earlier and its new content (checked against what
// the record notes of them), and puts the earlier content back where it
// finds a write stopped half-way, giving the file `modified` where nothing
// of another program's follows it.
StoppedWriteBack PutStoppedWriteBack(int fd, uint64_t device, const std::string& earlier,
                                     const std::string& fresh, const CopiesNoted& noted,
                                     const platform::FileTime& modified,
                                     const NoteKept& note_kept = {});

}  // namespace tenvik::writers
