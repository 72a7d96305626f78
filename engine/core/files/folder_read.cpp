#include "files/folder_read.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "files/name_pattern.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "text/ascii.h"

namespace tenvik {

namespace {

// How many entries pass between two looks at the stop flag.
constexpr size_t kStopCheckEvery = 256;

uint64_t SortKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    key = key << 8 | (i < name.size() ? FoldAscii(static_cast<unsigned char>(name[i])) : 0);
  }
  return key;
}

bool NamedByAPattern(const std::vector<std::string>& patterns, std::string_view name) {
  for (const std::string& pattern : patterns) {
    if (MatchesNamePattern(pattern, name)) return true;
  }
  return false;
}

// The kind of the entry `name` of the open folder `fd` itself (a link is kOther).
WalkKind EntryKindAt(int fd, const char* name) {
  switch (platform::KindOfEntryAt(fd, name)) {
    case platform::EntryKind::Regular: return WalkKind::kFile;
    case platform::EntryKind::Folder: return WalkKind::kFolder;
    default: return WalkKind::kOther;
  }
}

// kFile when `name` reaches a regular file, links followed; a link to a
// folder is never entered, so it is kOther like anything else.
WalkKind FileKindAt(int fd, const char* name) {
  return platform::KindAt(fd, name) == platform::EntryKind::Regular ? WalkKind::kFile
                                                                     : WalkKind::kOther;
}

FileInfo InfoOf(const platform::FileStatus& status) {
  return FileInfo{status.size, status.creation_time, status.access_time, status.write_time,
                  status.attributes};
}

}  // namespace

bool FolderRead::LeadsToSilence(const WalkMounts& mounts, const std::string& folder,
                                const FolderEntry& e, bool named) {
  // Only what a status query would follow: a link to be followed, or an
  // entry of unknown kind, which may be a mount point.
  const bool queried = e.type == DT_UNKNOWN || (e.type == DT_LNK && named);
  if (!queried) return false;
  platform::JoinPath(path_, folder, Name(e));
  if (e.type == DT_UNKNOWN && mounts.MountedSilent(path_)) return true;
  return named && mounts.LinkLeadsToSilence(path_);
}

FolderRead::~FolderRead() { std::free(names_); }

void FolderRead::Release() {
  std::free(names_);
  names_ = nullptr;
  size_ = capacity_ = 0;
  std::vector<FolderEntry>().swap(entries_);
  std::vector<FileInfo>().swap(infos_);
  std::vector<std::unique_ptr<FileItem>>().swap(items_);
}

void FolderRead::Append(const char* bytes, size_t count) {
  if (size_ + count > capacity_) {
    const size_t capacity = std::max(size_ + count, std::max<size_t>(capacity_ * 2, 4096));
    void* grown = std::realloc(names_, capacity);
    if (grown == nullptr) throw std::bad_alloc();
    names_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  std::memcpy(names_ + size_, bytes, count);
  size_ += count;
}

void FolderRead::ReadInfo(int fd, FolderEntry& e) {
  // The status a link's target gives also says whether it is a file.
  platform::FileStatus status;
  const bool read = platform::StatListedAt(fd, names_ + e.offset, status);
  if (e.type == DT_LNK || (e.type == DT_UNKNOWN && e.kind == WalkKind::kOther)) {
    e.kind = read && status.IsRegular() ? WalkKind::kFile : WalkKind::kOther;
  }
  if (e.kind != WalkKind::kFile) return;
  if (read) {
    if (infos_.empty()) infos_.reserve(entries_.size());
    e.info = static_cast<uint32_t>(infos_.size());
    infos_.push_back(InfoOf(status));
  } else {
    e.info_failed = true;
  }
}

void FolderRead::MakeItem(const std::string& folder, FolderEntry& e) {
  platform::JoinPath(path_, folder, Name(e));
  std::unique_ptr<FileItem> item = FileItem::Listed(path_, Info(e), e.info_failed);
  if (items_.empty()) items_.reserve(entries_.size());
  e.item = static_cast<uint32_t>(items_.size());
  items_.push_back(std::move(item));
}

std::unique_ptr<FileItem> FolderRead::TakeItem(const FolderEntry& e) {
  return e.item == FolderEntry::kNone ? nullptr : std::move(items_[e.item]);
}

void FolderRead::Sort() {
  std::sort(entries_.begin(), entries_.end(), [&](const FolderEntry& a, const FolderEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    const std::string_view x = Name(a);
    const std::string_view y = Name(b);
    const int32_t folded = CompareFolded(x, y);
    return folded != 0 ? folded < 0 : x < y;
  });
}

bool FolderRead::Read(const std::string& folder, const FolderReadOptions& options,
                      const std::atomic<bool>* stop) {
  Release();
  DIR* dir = platform::Ops().OpenDir(folder.c_str());
  if (dir == nullptr) return false;
  const int fd = ::dirfd(dir);
  const std::vector<std::string>& patterns = *options.patterns;
  // Each name is packed with its type and length in one buffer as the
  // folder is read, then the entries are made once their count is known.
  // A NUL follows each name, so the entries' status can be read by name
  // through the folder while it stays open.
  size_t count = 0;
  while (struct dirent* d = platform::Ops().ReadDir(dir)) {
    if (d->d_name[0] == '.') continue;  // ".", ".." and hidden names
    const size_t length = std::strlen(d->d_name);
    const char head[2] = {static_cast<char>(d->d_type), static_cast<char>(length)};
    Append(head, sizeof head);
    Append(d->d_name, length + 1);
    ++count;
  }
  entries_.reserve(count);
  for (size_t at = 0; at < size_;) {
    const auto type = static_cast<unsigned char>(names_[at]);
    const auto length = static_cast<unsigned char>(names_[at + 1]);
    at += 2;
    entries_.push_back(FolderEntry{SortKey(std::string_view(names_ + at, length)),
                                   static_cast<uint32_t>(at), length, type, WalkKind::kOther});
    at += length + 1u;
  }
  // Sorted first, so that the files are queried in the order they are listed.
  Sort();
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (stop != nullptr && i % kStopCheckEvery == 0 && stop->load(std::memory_order_relaxed)) {
      platform::Ops().CloseDir(dir);
      Release();
      return false;
    }
    FolderEntry& e = entries_[i];
    const char* name = names_ + e.offset;
    // Only a file a pattern names needs more than its type; a folder needs
    // its kind only when subfolders are walked.
    const bool named = NamedByAPattern(patterns, std::string_view(name, e.length));
    if (options.mounts != nullptr && LeadsToSilence(*options.mounts, folder, e, named)) continue;
    switch (e.type) {
      case DT_REG: e.kind = WalkKind::kFile; break;
      case DT_DIR: e.kind = WalkKind::kFolder; break;
      case DT_LNK:
        if (named && !options.with_info) e.kind = FileKindAt(fd, name);
        break;
      case DT_UNKNOWN:
        if (options.with_subfolders || named) e.kind = EntryKindAt(fd, name);
        if (e.kind == WalkKind::kOther && named && !options.with_info) {
          e.kind = FileKindAt(fd, name);
        }
        break;
      default: break;
    }
    if (!named) continue;
    if (options.with_info && e.kind != WalkKind::kFolder &&
        (e.kind == WalkKind::kFile || e.type == DT_LNK || e.type == DT_UNKNOWN)) {
      ReadInfo(fd, e);
    }
    if (options.makes_items && e.kind == WalkKind::kFile) MakeItem(folder, e);
  }
  platform::Ops().CloseDir(dir);
  return true;
}

}  // namespace tenvik
