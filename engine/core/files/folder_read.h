#pragma once
// One folder as the walk sees it: its entries in walk order (name order
// without case, ties broken by byte order, the same on every file system),
// names beginning with "." left out, each entry's kind settled, and, when
// asked, the status of every file a pattern names, read through the open
// folder instead of by a path per file, and the item a list keeps for it.
// Any thread may read a folder: this calls the host never.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_item.h"
#include "files/file_path.h"
#include "files/walk_mounts.h"

namespace tenvik {

enum class WalkKind : uint8_t {
  kOther,   // not listed, not entered (a FIFO, a link to a folder, a missing link target)
  kFile,    // a regular file or a link to one
  kFolder,  // a folder, never a link to one
};

struct FolderEntry {
  // The name's first eight folded bytes, the first the highest, zeros after
  // a shorter name: most names order by this alone.
  uint64_t key;
  uint32_t offset;  // of the name in the folder's name bytes
  uint16_t length;  // a name has at most 255 bytes
  unsigned char type;  // d_type
  WalkKind kind;
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t info = kNone;     // index of the file's information, when read
  uint32_t item = kNone;     // index of the item made for the file, when made
  bool info_failed = false;  // asked for, and the file could not be queried
};

// What the walk asks of each folder it reads.
struct FolderReadOptions {
  const std::vector<std::string>* patterns = nullptr;
  bool with_subfolders = false;
  bool with_info = false;  // each listed file's attributes, times and size
  // Each listed file's item made on the way, its information taken: the
  // walk's thread then only hands it on.
  bool makes_items = false;
  // Where the mount table holds file systems that may not answer: the
  // entries that would lead to one are left alone. Null: none can.
  const WalkMounts* mounts = nullptr;
};

class FolderRead {
 public:
  FolderRead() = default;
  FolderRead(const FolderRead&) = delete;
  FolderRead& operator=(const FolderRead&) = delete;
  ~FolderRead();

  // False when the folder cannot be listed (it then holds nothing), or when
  // `stop` was raised while it was read.
  bool Read(const std::string& folder, const FolderReadOptions& options,
            const std::atomic<bool>* stop = nullptr);

  const std::vector<FolderEntry>& entries() const { return entries_; }
  std::string_view Name(const FolderEntry& e) const {
    return std::string_view(names_ + e.offset, e.length);
  }
  const FileInfo* Info(const FolderEntry& e) const {
    return e.info == FolderEntry::kNone ? nullptr : &infos_[e.info];
  }
  // The item made for the entry; none when none was made or it was taken.
  std::unique_ptr<FileItem> TakeItem(const FolderEntry& e);
  // Frees the entries.
  void Release();

 private:
  void Append(const char* bytes, size_t count);
  void Sort();
  void ReadInfo(int fd, FolderEntry& e);
  void MakeItem(const std::string& folder, FolderEntry& e);
  // True where the entry would lead a status query past a file system that
  // did not answer: it is then left as kOther, neither listed nor entered.
  bool LeadsToSilence(const WalkMounts& mounts, const std::string& folder, const FolderEntry& e,
                      bool named);

  // Names grow through realloc: a large buffer then grows in place or moves
  // without its pages being copied, so a folder of thousands of entries
  // touches its memory once.
  char* names_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  std::vector<FolderEntry> entries_;
  std::vector<FileInfo> infos_;
  std::vector<std::unique_ptr<FileItem>> items_;
  std::string path_;  // scratch for the items' paths
};

}  // namespace tenvik
