#include "files/folder_walk.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/name_pattern.h"
#include "text/ascii.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/file_status.h"
#include "platform/trash.h"

namespace tenvik {

namespace {

constexpr uint32_t kPollThreshold = 100;

struct Entry {
  // The name's first eight folded bytes, the first the highest, zeros after
  // a shorter name: most names order by this alone.
  uint64_t key;
  uint32_t offset;
  uint16_t length;     // a name has at most 255 bytes
  unsigned char type;  // d_type
};

uint64_t SortKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < name.size() ? FoldAscii(static_cast<unsigned char>(name[i])) : 0);
  }
  return key;
}

// Bytes that grow through realloc: a large buffer then grows in place or
// moves without its pages being copied, so a folder of thousands of
// entries touches its memory once.
class GrowingBytes {
 public:
  GrowingBytes() = default;
  ~GrowingBytes() { std::free(data_); }
  GrowingBytes(const GrowingBytes&) = delete;
  GrowingBytes& operator=(const GrowingBytes&) = delete;

  void Append(const char* bytes, size_t count) {
    if (size_ + count > capacity_) {
      const size_t capacity = std::max(size_ + count, std::max<size_t>(capacity_ * 2, 4096));
      void* grown = std::realloc(data_, capacity);
      if (grown == nullptr) throw std::bad_alloc();
      data_ = static_cast<char*>(grown);
      capacity_ = capacity;
    }
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
  }
  const char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The entries of one folder: each name's type, length and bytes packed in
// one buffer as the folder is read, then the sorted entries, made once
// their count is known.
struct FolderEntries {
  GrowingBytes names;
  std::vector<Entry> entries;
  std::string_view Name(const Entry& e) const {
    return std::string_view(names.data() + e.offset, e.length);
  }
};

bool ReadFolder(const std::string& folder, FolderEntries& out) {
  DIR* dir = platform::Ops().OpenDir(folder.c_str());
  if (dir == nullptr) return false;
  size_t count = 0;
  while (struct dirent* d = platform::Ops().ReadDir(dir)) {
    if (d->d_name[0] == '.') continue;  // ".", ".." and hidden names
    const size_t length = std::strlen(d->d_name);
    const char head[2] = {static_cast<char>(d->d_type), static_cast<char>(length)};
    out.names.Append(head, sizeof head);
    out.names.Append(d->d_name, length);
    ++count;
  }
  platform::Ops().CloseDir(dir);
  out.entries.reserve(count);
  for (size_t at = 0; at < out.names.size();) {
    const auto type = static_cast<unsigned char>(out.names.data()[at]);
    const auto length = static_cast<unsigned char>(out.names.data()[at + 1]);
    at += 2;
    const std::string_view name(out.names.data() + at, length);
    out.entries.push_back(Entry{SortKey(name), static_cast<uint32_t>(at),
                                static_cast<uint16_t>(length), type});
    at += length;
  }
  std::sort(out.entries.begin(), out.entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    const std::string_view x = out.Name(a);
    const std::string_view y = out.Name(b);
    const int32_t folded = CompareFolded(x, y);
    return folded != 0 ? folded < 0 : x < y;
  });
  return true;
}

class Walker {
 public:
  Walker(const SearchSpecEntry& entry, Reporter& reporter, FoundFileSink& sink)
      : entry_(entry), reporter_(reporter), sink_(sink) {}

  bool Visit(const std::string& folder) {
    if (reporter_.PollWith(kPollThreshold) != 0) return false;
    reporter_.Pulse();
    FolderEntries found;
    if (!ReadFolder(folder, found)) return true;  // unreadable: contributes nothing
    for (const std::string& pattern : entry_.patterns) {
      if (!ScanFiles(folder, found, pattern)) return false;
    }
    if (!entry_.with_subfolders) return true;
    bool first = true;
    std::string sub;
    for (const Entry& e : found.entries) {
      if (!IsFolderEntry(folder, found.Name(e), e.type)) continue;
      platform::JoinPath(sub, folder, found.Name(e));
      if (platform::IsInTrash(sub)) continue;
      if (!first && reporter_.PollWith(kPollThreshold) != 0) return false;
      first = false;
      reporter_.Pulse();
      if (!Visit(sub)) return false;
    }
    return true;
  }

 private:
  bool ScanFiles(const std::string& folder, const FolderEntries& found,
                 const std::string& pattern) {
    const std::string_view pattern_extension = PatternExtension(pattern);
    bool first = true;
    for (const Entry& e : found.entries) {
      const std::string_view name = found.Name(e);
      if (!MatchesNamePattern(pattern, name)) continue;
      if (!first) {
        if (reporter_.PollWith(kPollThreshold) != 0) return false;
        reporter_.Pulse();
      }
      first = false;
      if (!IsFileEntry(folder, name, e.type)) continue;
      if (!PassesExtensionCheck(pattern_extension, FileExtension(folder, name))) continue;
      if (!sink_.Found(folder, name)) return false;
    }
    return true;
  }

  // The extension of the whole path: a dot in a folder counts when the name
  // has none. Such an extension holds a "/", so it never equals a pattern's;
  // "/" stands for it.
  static std::string_view FileExtension(std::string_view folder, std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) return name.substr(dot + 1);
    return folder.rfind('.') == std::string_view::npos ? std::string_view{} : "/";
  }

  bool IsFileEntry(const std::string& folder, std::string_view name, unsigned char type) {
    if (type == DT_REG) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    platform::JoinPath(scratch_, folder, name);
    return platform::KindOf(scratch_.c_str()) == platform::EntryKind::Regular;
  }

  bool IsFolderEntry(const std::string& folder, std::string_view name, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type != DT_UNKNOWN) return false;  // a link to a folder is not entered
    platform::JoinPath(scratch_, folder, name);
    return platform::KindOfEntry(scratch_.c_str()) == platform::EntryKind::Folder;
  }

  const SearchSpecEntry& entry_;
  Reporter& reporter_;
  FoundFileSink& sink_;
  std::string scratch_;
};

}  // namespace

bool WalkSearchEntry(const SearchSpecEntry& entry, Reporter& reporter, FoundFileSink& sink) {
  Walker walker(entry, reporter, sink);
  return walker.Visit(entry.folder);
}

}  // namespace tenvik
