#include "writers/engine_file_guard.h"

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

std::optional<std::string> EngineFileGuard::InFolder(
    const std::optional<platform::FileIdentity>& folder, std::string_view name) const {
  if (!folder) return std::nullopt;
  if (folder == undo_folder_) {
    if (name == platform::NameOf(undo_list_)) return IsTheUndoList(undo_list_);
    return IsInTheUndoFolder(platform::FolderOf(undo_list_));
  }
  if (folder == error_folder_ && name == platform::NameOf(error_file_)) {
    return IsTheErrorFile(error_file_);
  }
  return std::nullopt;
}

const std::optional<platform::FileIdentity>& EngineFileGuard::FolderOf(const std::string& path) {
  const std::string_view folder = platform::FolderOf(path);
  if (!folder_read_ || folder != last_folder_) {
    last_folder_.assign(folder);
    last_folder_id_ = FolderIdentity(path);
    folder_read_ = true;
  }
  return last_folder_id_;
}

std::optional<std::string> EngineFileGuard::Refusal(const std::string& path,
                                                    const platform::FileStatus* listed) {
  if (!undo_folder_ && !error_folder_) return std::nullopt;
  // A name in one of their folders, spelled any way the folder resolves.
  if (auto why = InFolder(FolderOf(path), platform::NameOf(path))) return why;
  if (listed != nullptr && error_id_ && listed->id == *error_id_) {
    return IsTheErrorFile(error_file_);
  }
  // A link is rewritten where it ends. One that leads nowhere yet is
  // followed too: the run may be about to make its target (a safe copy).
  if (listed != nullptr && (listed->attributes & platform::kAttrReparsePoint) == 0) {
    return std::nullopt;
  }
  std::string target;
  std::optional<platform::FileStatus> existing;
  if (!FollowLinks(path, target, existing) || target == path) return std::nullopt;
  return InFolder(FolderIdentity(target), platform::NameOf(target));
}

}  // namespace tenvik::writers
