#pragma once
// Another program that writes a file behind a run's back, keeping its size,
// so that only the file's identity and times can tell.
#include <string>
#include <string_view>

namespace tenvik::testing {

// What the other program writes: the size of "needle 1".
inline constexpr const char* kTheirs = "needle 2";

// Writes over the file itself, keeping its inode.
void WriteInPlace(const std::string& path, std::string_view content);

// The ways another program changes a file, keeping its size.
// kTimeSetBack waits until the change time shows the write; kTimesSetBack
// does not, for a file system that keeps no change time of its own (sshfs:
// it is the modification time there), where only the content tells.
// kModeChanged changes its permissions alone: its content stays, and only
// the change time tells.
enum class Change { kWrittenInPlace, kReplacedByRename, kTimeSetBack, kTimesSetBack, kModeChanged };

// Puts `theirs` (of the file's size) into the file the chosen way (but
// for kModeChanged), waiting for the file clock to move on where a time
// must show the change.
void ChangeBehindTheRun(const std::string& path, Change change, std::string_view theirs = kTheirs);

}  // namespace tenvik::testing
