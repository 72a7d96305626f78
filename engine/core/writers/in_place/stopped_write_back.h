#pragma once
// The next run puts back a file whose rewrite in place a crash stopped: the
// earlier content is written over what the stopped write left as a rewrite
// in place writes, through the one in-place writer. Another program may
// write the file meanwhile: a write lease keeps it out where one holds
// every writer; otherwise each region is proved to hold what the
// comparison found right before it is written over, the size looked at
// before every block and before the cut, and the file proved after the
// flush to hold the earlier content. The comparison itself reads through
// the leased descriptor.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_status.h"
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
  std::optional<uint64_t> size;  // kOthersWrote: what it holds now, where it could be asked
  // kPutBack: why its modification time could not be given back; 0 when
  // it was, or (another program's bytes following) was not to be.
  int time_error = 0;
};

// Compares the file open as `fd` (for reading and writing) on `device`
// with the copies of its earlier and its new content, and puts the
// earlier content back where it finds a write stopped half-way, giving the
// file `modified` where nothing of another program's follows it.
StoppedWriteBack PutStoppedWriteBack(int fd, uint64_t device, const std::string& earlier,
                                     const std::string& fresh, const platform::FileTime& modified);

}  // namespace tenvik::writers
