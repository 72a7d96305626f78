#pragma once
// Fetching what the ColumnFlags ask for: byte 2 the name, byte 3 the folder,
// byte 1 the icon, byte 4 the type name, any of bytes 5-9 the attributes,
// times and size together (the only request that queries the file system).
#include <cstdint>

#include "files/file_item.h"

namespace tenvik {

struct ColumnRequest {
  bool name = false;
  bool folder = false;
  bool icon = false;
  bool type = false;
  bool info = false;
  static ColumnRequest From(const uint8_t* column_flags);
};

// True when the name is present.
bool FetchName(FileItem& item);
// Folder, icon, type and information as asked; false when any asked for failed.
bool FetchDetails(FileItem& item, const ColumnRequest& request);

}  // namespace tenvik
