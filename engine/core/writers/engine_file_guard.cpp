#include "writers/engine_file_guard.h"

#include <cstring>

#include "platform/paths.h"
#include "writers/engine_files.h"
#include "writers/link_target.h"

namespace tenvik::writers {

namespace {

// The identity of the folder that holds the entry at `path`, when it is one.
std::optional<platform::FileIdentity> FolderIdentity(std::string_view path) {
  platform::FileStatus folder;
  if (!platform::StatPath(platform::FolderToOpen(path), folder) || !folder.IsFolder()) {
    return std::nullopt;
  }
  return folder.id;
}

}  // namespace

EngineFileGuard::EngineFileGuard(std::string undo_list, std::string error_file)
    : undo_list_(std::move(undo_list)), error_file_(std::move(error_file)) {
  if (!undo_list_.empty()) undo_folder_ = FolderIdentity(undo_list_);
  if (!error_file_.empty()) {
    error_folder_ = FolderIdentity(error_file_);
    platform::FileStatus file;
    if (platform::StatPath(error_file_, file)) error_id_ = file.id;
  }
}

EngineFileGuard::FolderKind EngineFileGuard::KindOf(
    const std::optional<platform::FileIdentity>& folder) const {
  if (folder && folder == undo_folder_) return FolderKind::kUndoFolder;
  if (folder && folder == error_folder_) return FolderKind::kErrorFolder;
  return FolderKind::kOther;
}

EngineFileGuard::FolderKind EngineFileGuard::KindOfFolderOf(const std::string& path) {
  // Most paths lie in the folder of the one before: compared forwards, not scanned back.
  const size_t length = last_folder_.size();
  if (folder_read_ && path.size() > length + 1 && path[length] == '/' &&
      std::memcmp(path.data(), last_folder_.data(), length) == 0 &&
      path.find('/', length + 1) == std::string::npos) {
    return last_kind_;
  }
  return ReadFolderOf(path);
}

EngineFileGuard::FolderKind EngineFileGuard::ReadFolderOf(const std::string& path) {
  last_folder_.assign(platform::FolderOf(path));
  last_kind_ = KindOf(FolderIdentity(path));
  folder_read_ = true;
  return last_kind_;
}

std::optional<std::string> EngineFileGuard::InFolder(FolderKind kind,
                                                     std::string_view name) const {
  switch (kind) {
    case FolderKind::kUndoFolder:
      if (name == platform::NameOf(undo_list_)) return IsTheUndoList(undo_list_);
      return IsInTheUndoFolder(platform::FolderOf(undo_list_));
    case FolderKind::kErrorFolder:
      if (name == platform::NameOf(error_file_)) return IsTheErrorFile(error_file_);
      return std::nullopt;
    case FolderKind::kOther:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> EngineFileGuard::Refusal(const std::string& path,
                                                    const platform::FileStatus* listed) {
  if (!undo_folder_ && !error_folder_) return std::nullopt;
  // A name in one of their folders, spelled any way the folder resolves.
  const FolderKind kind = KindOfFolderOf(path);
  if (kind != FolderKind::kOther) {
    if (auto why = InFolder(kind, platform::NameOf(path))) return why;
  }
  if (listed != nullptr) {
    if (error_id_ && listed->id == *error_id_) return IsTheErrorFile(error_file_);
    if ((listed->attributes & platform::kAttrReparsePoint) == 0) return std::nullopt;
  }
  // A link is rewritten where it ends. One that leads nowhere yet is
  // followed too: the run may be about to make its target (a safe copy).
  std::string target;
  std::optional<platform::FileStatus> existing;
  if (!FollowLinks(path, target, existing) || target == path) return std::nullopt;
  return InFolder(KindOf(FolderIdentity(target)), platform::NameOf(target));
}

}  // namespace tenvik::writers
