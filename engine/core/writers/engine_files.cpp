#include "writers/engine_files.h"

#include <dirent.h>

#include <mutex>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "writers/link_target.h"

namespace tenvik::writers {

namespace {

constexpr const char* kChecking = "Checking output file";

std::mutex g_mutex;
EngineFilesSource g_source;

EngineFiles Current() {
  EngineFilesSource source;
  {
    const std::lock_guard lock(g_mutex);
    source = g_source;
  }
  return source ? source() : EngineFiles{};
}

// Where a write to a path lands: the end of its links, what stands there,
// and the folder that holds that name.
struct Place {
  std::string target;
  std::optional<platform::FileStatus> file;
  std::optional<platform::FileIdentity> folder;
};

std::optional<Place> Locate(const std::string& path) {
  Place place;
  if (path.empty() || !FollowLinks(path, place.target, place.file)) return std::nullopt;
  platform::FileStatus folder;
  if (platform::StatPath(platform::FolderToOpen(place.target), folder) && folder.IsFolder()) {
    place.folder = folder.id;
  }
  return place;
}

bool SameFile(const Place& a, const Place& b) {
  if (a.file || b.file) return a.file && b.file && a.file->id == b.file->id;
  return a.folder && a.folder == b.folder &&
         platform::NameOf(a.target) == platform::NameOf(b.target);
}

// A second name, elsewhere, of a file in `folder`.
bool LinkedInto(const platform::FileStatus& file, const std::string& folder) {
  if (file.links < 2) return false;
  platform::FileOps& ops = platform::Ops();
  DIR* dir = ops.OpenDir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const struct dirent* entry = ops.ReadDir(dir)) {
    platform::FileStatus status;
    if (platform::StatPathNoFollow(platform::JoinPath(folder, entry->d_name), status) &&
        status.id == file.id) {
      found = true;
      break;
    }
  }
  ops.CloseDir(dir);
  return found;
}

std::optional<std::string> InUndoFolder(const Place& place, const std::string& undo_list) {
  if (undo_list.empty()) return std::nullopt;
  const std::optional<Place> list = Locate(undo_list);
  if (list && SameFile(place, *list)) return IsTheUndoList(undo_list);
  const std::string folder(platform::FolderOf(undo_list));
  platform::FileStatus undo_folder;
  if (!platform::StatPath(platform::FolderToOpen(undo_list), undo_folder)) return std::nullopt;
  if (place.folder == undo_folder.id || (place.file && LinkedInto(*place.file, folder))) {
    return IsInTheUndoFolder(folder);
  }
  return std::nullopt;
}

std::optional<std::string> Check(const std::string& path, bool with_error_file) {
  const EngineFiles files = Current();
  if (files.undo_list.empty() && (!with_error_file || files.error_file.empty())) {
    return std::nullopt;
  }
  const std::optional<Place> place = Locate(path);
  if (!place) return std::nullopt;  // cannot be resolved: nor written
  if (auto why = InUndoFolder(*place, files.undo_list)) return why;
  if (with_error_file && !files.error_file.empty()) {
    const std::optional<Place> error = Locate(files.error_file);
    if (error && SameFile(*place, *error)) return IsTheErrorFile(files.error_file);
  }
  return std::nullopt;
}

}  // namespace

void GuardEngineFiles(EngineFilesSource source) {
  const std::lock_guard lock(g_mutex);
  g_source = std::move(source);
}

std::optional<std::string> EngineFileAt(const std::string& path) { return Check(path, true); }

std::optional<std::string> UndoFileAt(const std::string& path) { return Check(path, false); }

bool RefusedAsEngineFile(const std::string& path, const char* routine) {
  const std::optional<std::string> why = EngineFileAt(path);
  if (!why) return false;
  LogError(NotWrittenBecause(path, *why).c_str(), kChecking, routine);
  return true;
}

std::string IsTheUndoList(const std::string& undo_list) { return "it is the undo list " + undo_list; }

std::string IsInTheUndoFolder(std::string_view undo_folder) {
  return std::string("it is in the undo folder ").append(undo_folder);
}

std::string IsTheErrorFile(const std::string& error_file) {
  return "it is the error file " + error_file;
}

std::string NotWrittenBecause(const std::string& path, const std::string& why) {
  return path + " was not written: " + why;
}

}  // namespace tenvik::writers
