#pragma once
// The freedesktop Trash stands in for the recycle bin: the home trash
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) and each volume's
// .Trash/$uid and .Trash-$uid.
#include <string_view>

namespace tenvik::platform {

// True when the absolute path lies inside a trash folder (or is one).
bool IsInTrash(std::string_view path);

}  // namespace tenvik::platform
