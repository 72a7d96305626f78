#pragma once
// The item of every file list: a FilePath with a selection state and a flag.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/file_path.h"
#include "lists/item.h"

namespace tenvik {

class FileItem : public Item, public FilePath {
 public:
  FileItem() = default;
  explicit FileItem(std::string_view path) : FilePath(path) {}
  // From the file items' own pool (files/file_item_pool.h).
  static void* operator new(size_t size);
  static void operator delete(void* item, size_t size);
  // The item of a listed file, with its information when it was read;
  // flagged -1 when it was asked for and the file could not be queried.
  static std::unique_ptr<FileItem> Listed(std::string_view path, const FileInfo* info,
                                          bool info_failed);
  // 0 normal; -1 when information could not be read, the file is missing or
  // in the trash, or a driver failed on it; in a result list, the count of
  // matches or replacements of the last run.
  int32_t flag = 0;
};

}  // namespace tenvik
