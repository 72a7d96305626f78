#include "writers/engine_file_guard.h"

#include <dirent.h>

#include <cstring>

#include "platform/file_ops.h"
#include "platform/paths.h"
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

std::optional<platform::FileIdentity> IdentityAt(const std::string& path) {
  platform::FileStatus file;
  if (path.empty() || !platform::StatPath(path, file)) return std::nullopt;
  return file.id;
}

// Calls `each` with the name and identity of every entry of `folder` until
// it answers true; false when none did (or the folder cannot be listed).
template <typename Each>
bool AnyEntryOf(const std::string& folder, Each each) {
  platform::FileOps& ops = platform::Ops();
  DIR* dir = ops.OpenDir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const struct dirent* entry = ops.ReadDir(dir)) {
    platform::FileStatus status;
    if (platform::StatPathNoFollow(platform::JoinPath(folder, entry->d_name), status) &&
        each(std::string_view(entry->d_name), status.id)) {
      found = true;
      break;
    }
  }
  ops.CloseDir(dir);
  return found;
}

}  // namespace

EngineFileGuard::EngineFileGuard(const EngineFiles& files, Links links)
    : undo_list_(files.undo_list), error_file_(files.error_file), links_(links), made_(files.made) {
  if (!undo_list_.empty()) {
    undo_folder_path_ = platform::FolderOf(undo_list_);
    notes_ = undo_list_ + ".changes";
    undo_folder_ = FolderIdentity(undo_list_);
    undo_list_id_ = IdentityAt(undo_list_);
    if (undo_folder_ && links_ == Links::kReadOnce) {
      auto held = std::make_shared<Identities>();
      AnyEntryOf(undo_folder_path_, [&](std::string_view, const platform::FileIdentity& id) {
        held->insert(id);
        return false;
      });
      in_undo_folder_ = std::move(held);
    }
  }
  if (!error_file_.empty()) {
    // Compared where its links end: a name not made yet is the error file
    // too when a link named as the error file leads there.
    std::string target;
    std::optional<platform::FileStatus> existing;
    if (!FollowLinks(error_file_, target, existing)) target = error_file_;
    error_name_ = platform::NameOf(target);
    error_folder_ = FolderIdentity(target);
    if (existing) error_id_ = existing->id;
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

std::optional<std::string> EngineFileGuard::InFolder(FolderKind kind, std::string_view name) const {
  switch (kind) {
    case FolderKind::kUndoFolder:
      if (name == platform::NameOf(undo_list_)) return IsTheUndoList(undo_list_);
      return IsInTheUndoFolder(undo_folder_path_);
    case FolderKind::kErrorFolder:
      if (name == error_name_) return IsTheErrorFile(error_file_);
      return std::nullopt;
    case FolderKind::kOther: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> EngineFileGuard::ByIdentity(const platform::FileStatus& file) const {
  if (error_id_ && file.id == *error_id_) return IsTheErrorFile(error_file_);
  if (undo_list_id_ && file.id == *undo_list_id_) return IsTheUndoList(undo_list_);
  // A file with one name was judged by it.
  if (file.links < 2) return std::nullopt;
  return SecondName(file.id);
}

std::optional<std::string> EngineFileGuard::SecondName(const platform::FileIdentity& file) const {
  // Made (or replaced) since the guard was made: looked at now.
  if (file == IdentityAt(error_file_)) return IsTheErrorFile(error_file_);
  if (undo_list_.empty()) return std::nullopt;
  if (file == IdentityAt(undo_list_)) return IsTheUndoList(undo_list_);
  if (file == IdentityAt(notes_)) return IsInTheUndoFolder(undo_folder_path_);
  if (!MayBeInUndoFolder(file)) return std::nullopt;
  return LinkedIntoUndoFolder(file);
}

bool EngineFileGuard::MayBeInUndoFolder(const platform::FileIdentity& file) const {
  if (links_ == Links::kListEachTime) return true;
  // A copy deleted since may have left its identity to a new file: the
  // listing confirms.
  return (in_undo_folder_ && in_undo_folder_->contains(file)) ||
         (made_ != nullptr && made_->Contains(file));
}

std::optional<std::string> EngineFileGuard::LinkedIntoUndoFolder(
    const platform::FileIdentity& file) const {
  std::string_view list_name = platform::NameOf(undo_list_);
  bool is_list = false;
  const bool linked =
      AnyEntryOf(undo_folder_path_, [&](std::string_view name, const platform::FileIdentity& id) {
        if (id != file) return false;
        is_list = name == list_name;
        return true;
      });
  if (!linked) return std::nullopt;
  return is_list ? IsTheUndoList(undo_list_) : IsInTheUndoFolder(undo_folder_path_);
}

std::optional<std::string> EngineFileGuard::Refusal(const std::string& path,
                                                    const platform::FileStatus* listed) {
  if (path.empty() || (!undo_folder_ && !error_folder_ && !error_id_)) return std::nullopt;
  // A name in one of their folders, spelled any way the folder resolves.
  const FolderKind kind = KindOfFolderOf(path);
  if (kind != FolderKind::kOther) {
    if (auto why = InFolder(kind, platform::NameOf(path))) return why;
  }
  if (listed != nullptr && (listed->attributes & platform::kAttrReparsePoint) == 0) {
    return ByIdentity(*listed);
  }
  // A link is rewritten where it ends. One that leads nowhere yet is
  // followed too: the run may be about to make its target (a safe copy).
  std::string target;
  std::optional<platform::FileStatus> existing;
  if (!FollowLinks(path, target, existing)) return std::nullopt;
  if (target != path) {
    if (auto why = InFolder(KindOf(FolderIdentity(target)), platform::NameOf(target))) return why;
  }
  return existing ? ByIdentity(*existing) : std::nullopt;
}

}  // namespace tenvik::writers
