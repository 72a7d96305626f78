#pragma once
// The item of every file list: a FilePath with a selection state and a flag.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file_path.h"
#include "lists/item.h"

namespace tenvik {

class FileItem : public Item, public FilePath {
 public:
  FileItem() = default;
  explicit FileItem(std::string_view path) : FilePath(path) {}
  // 0 normal; -1 when information could not be read, the file is missing or
  // in the trash, or a driver failed on it; in a result list, the count of
  // matches or replacements of the last run.
  int32_t flag = 0;

  // Listed files come from a pool of their own: a list of thousands then
  // touches a few huge pages instead of a heap page every few dozen files.
  static void* operator new(size_t bytes);
  static void operator delete(void* item, size_t bytes);
};

}  // namespace tenvik
