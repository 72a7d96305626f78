#pragma once
// An engine with file lists filled from small files in a temporary folder.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_item.h"
#include "lists/item_list.h"
#include "support/engine_fixture.h"

namespace tenvik::testing {

class FileListTest : public EngineTest {
 protected:
  static constexpr int64_t kTime = 1'700'000'000;  // a write time, seconds since 1970

  ItemList& folder_list();
  ItemList& scan_list();
  // Writes `content` to `relative` in the temporary folder with the given
  // access and write time, and lists it with its information read.
  FileItem& ListFile(ItemList& list, std::string_view relative, std::string_view content,
                     int64_t time = kTime);
  // Lists a path without reading anything about it.
  FileItem& ListPath(ItemList& list, std::string_view path);

  static std::vector<std::string> Names(ItemList& list);
  static std::set<std::string> SelectedNames(ItemList& list);
};

}  // namespace tenvik::testing
