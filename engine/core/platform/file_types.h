#pragma once
// Type names, the plain-text test and icon names of files, from the shared
// MIME database by the whole file name (a listed file is never opened): its
// full-name globs (Makefile, README*, ChangeLog, *.tar.gz, ...) first, then
// the extension. Answers are cached per extension, and for the few names a
// full-name glob matches, per kind of match, so a listing asks the database
// about once per kind of name.
#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::platform {

struct FileType {
  std::string name;        // the type's description; empty when the database has none
  int32_t icon_index = 0;  // into the icon-name table, from 1; 0 = no icon
  bool is_text = false;    // the type is, or inherits, text/plain
  bool named = false;      // the name says what the file is (a glob of the database matched)
};

// The type of a file name (without folder). The system's own list files
// (".sfl", ".rsl", ".rep", ".rlt") and the usual configuration files
// (".ini", ".conf", ".cfg", ".properties") are text whatever the database
// says. The reference stays valid for the life of the process.
const FileType& TypeOfFileName(std::string_view file_name);

// The handle of the one image list the icon indexes point into.
constexpr intptr_t kIconListHandle = 1;

// The icon name of an index from TypeOfFileName; empty for 0 or an unknown index.
std::string_view IconName(int32_t icon_index);

}  // namespace tenvik::platform
