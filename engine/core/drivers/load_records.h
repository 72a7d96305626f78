#pragma once
// The records of files a run could not load. Each starts as the host has
// always read it, "<path> could not be opened", and says why after a colon;
// a file that became shorter while it was read is told as changed instead,
// as nothing stopped it from being opened or read.
#include <string>
#include <string_view>

#include "files/file_path.h"

namespace tenvik::drivers {

// The record of a load that failed as `load` says (never kNone or
// kInterrupted: those leave no record).
std::string LoadFailedRecord(std::string_view path, const LoadOutcome& load);
// A replace run refuses an empty file: it has nothing to replace.
std::string EmptyFileRefused(std::string_view path);

}  // namespace tenvik::drivers
