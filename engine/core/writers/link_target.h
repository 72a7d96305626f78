#pragma once
// Where a write to a path lands: symbolic links are followed (relative ones
// from the folder of the link), so the file behind them is replaced and the
// links stay.
#include <optional>
#include <string>

#include "platform/file_status.h"

namespace tenvik::writers {

// Sets `target` to the end of the chain of links from `path` and `existing`
// to what is there; a missing end (a dangling link, a new file) is no
// failure and leaves `existing` empty. False with errno set when the chain
// cannot be read or is too long.
bool FollowLinks(const std::string& path, std::string& target,
                 std::optional<platform::FileStatus>& existing);

}  // namespace tenvik::writers
