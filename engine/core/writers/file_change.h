#pragma once
// How a file differs from the file a rewrite read, and the record of a
// file left unchanged for it: one comparison for every check a writer
// makes (before it writes, right before its rename, of what the rename
// displaced, under a lease), so that each says the same of the same change.
#include <cstdint>
#include <string>

#include "platform/file_status.h"

namespace tenvik::writers {

// What a comparison looks at besides the file's identity, size and
// modification time.
struct Compared {
  // The change time: false once the writer itself linked or renamed the
  // file (which moves it).
  bool change_time = true;
  // Its permissions, owner and group, and that it has `links` names.
  bool attributes = false;
  uint32_t links = 0;
};

// How the file `now` differs from the file `checked`, or "" where it does
// not, in the words of a record ("another file has taken its place", "12
// bytes instead of 10", ...).
std::string HowItChanged(const platform::FileStatus& checked, const platform::FileStatus& now,
                         const Compared& compared = {});

// The same for what a stamp keeps (identity and times); null where it
// does not differ.
const char* ChangeSince(const platform::FileStamp& read, const platform::FileStamp& now);

// The same file, at the same modification time, whose change time alone
// moved: content, attributes or names may have changed, or, where the
// file system moved it by itself, nothing at all (see Rewrite's check).
bool OnlyTheChangeTimeMoved(const platform::FileStamp& read, const platform::FileStamp& now);

// "<named> has changed since it was read (<change>)": the head of every
// record of such a file.
std::string ChangedSinceRead(const std::string& named, const std::string& change);
// The record of such a file left unchanged.
std::string LeftUnchangedSinceRead(const std::string& named, const std::string& change);

// True when a write made now could leave the file's times as they are in
// `status`: the file system's clock may not have moved past its
// modification or change time yet (coarse ticks, file systems that keep
// whole or even seconds). Its content must tell then.
bool TimesMayHideAWrite(const platform::FileStatus& status);

}  // namespace tenvik::writers
