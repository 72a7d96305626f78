/*
 * Test helpers that write small files into the fixture's temporary folder, list them in the
 * engine's folder or scan list, and read back the names or the selected names in list order.
 */
#include "list_tools/file_list_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "state/engine.h"

namespace tenvik::testing {

ItemList& FileListTest::folder_list() { return *engine().folder_finder; }
ItemList& FileListTest::scan_list() { return *engine().scan_finder; }

FileItem& FileListTest::ListFile(ItemList& list, std::string_view relative,
                                 std::string_view content, int64_t time) {
  const std::string path = temp_.Write(relative, content);
  const struct timespec times[2] = {{time, 0}, {time, 0}};
  // Access and write time are both set before Info reads the file, so the listed item carries the
  // chosen time.
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  auto* item = new FileItem(path);
  item->Info();
  list.Append(item);
  list.BuildIndex();
  return *item;
}

FileItem& FileListTest::ListPath(ItemList& list, std::string_view path) {
  auto* item = new FileItem(path);
  list.Append(item);
  list.BuildIndex();
  return *item;
}

std::vector<std::string> FileListTest::Names(ItemList& list) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < list.Count(); ++i) out.emplace_back(list.As<FileItem>(i)->name());
  return out;
}

std::set<std::string> FileListTest::SelectedNames(ItemList& list) {
  std::set<std::string> out;
  for (uint32_t i = 0; i < list.Count(); ++i) {
    const auto* item = list.As<FileItem>(i);
    // State 1 marks a selected item; items in any other state are left out.
    if (item->state == 1) out.emplace(item->name());
  }
  return out;
}

}  // namespace tenvik::testing
