#pragma once
// Type names, the plain-text test and icon names of files, from the shared
// MIME database by file name only (a listed file is never opened), cached
// per extension so a listing asks the database once per extension.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::platform {

struct FileType {
  std::string name;       // the type's description; empty when the database has none
  int32_t icon_index = 0;  // into the icon-name table, from 1; 0 = no icon
  bool is_text = false;    // the type is, or inherits, text/plain
};

// The type of a file name (without folder). The reference stays valid for
// the life of the process.
const FileType& TypeOfFileName(std::string_view file_name);

// The handle of the one image list the icon indexes point into.
constexpr intptr_t kIconListHandle = 1;

// The icon name of an index from TypeOfFileName; empty for 0 or an unknown index.
std::string_view IconName(int32_t icon_index);

}  // namespace tenvik::platform
