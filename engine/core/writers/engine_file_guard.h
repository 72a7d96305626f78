#pragma once
// The engine's own files (engine_files) as a replace run meets them: the
// scan list or the list file may name the undo list, a file in the undo
// folder (a safe copy the run itself has just made, say) or the error
// file, and rewriting one would leave Undo restoring damaged bytes or lose
// the records. Such a file is neither copied nor rewritten.
//
// A run checks every file it would rewrite, so the check is cheap: where
// the engine's files are is read once, as the run starts; each file is
// then compared by its folder's identity (read once for a run of files in
// one folder) and its name, and by its own identity as its load read it;
// only a symbolic link, or a name where no file is found, is followed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_status.h"

namespace tenvik::writers {

class EngineFileGuard {
 public:
  // `undo_list` (its folder is the undo folder) and `error_file` as they
  // stand now; either empty when none is named.
  EngineFileGuard(std::string undo_list, std::string error_file);

  // Why a rewrite of the file at `path` would change one of the engine's
  // files ("it is in the undo folder <folder>"), or nothing. `listed`: its
  // status as a load reads it (links followed, the reparse-point bit for a
  // link), null when it was not found.
  std::optional<std::string> Refusal(const std::string& path,
                                     const platform::FileStatus* listed);

 private:
  enum class FolderKind : uint8_t { kOther, kUndoFolder, kErrorFolder };
  FolderKind KindOf(const std::optional<platform::FileIdentity>& folder) const;
  // The kind of the folder that holds `path`, its identity read once for a
  // run of paths in one folder.
  FolderKind KindOfFolderOf(const std::string& path);
  FolderKind ReadFolderOf(const std::string& path);
  // Why a name in a folder of that kind is one of the engine's files.
  std::optional<std::string> InFolder(FolderKind kind, std::string_view name) const;

  std::string undo_list_;
  std::string error_file_;
  std::optional<platform::FileIdentity> undo_folder_;
  std::optional<platform::FileIdentity> error_folder_;
  std::optional<platform::FileIdentity> error_id_;  // a second name of it elsewhere
  std::string last_folder_;
  FolderKind last_kind_ = FolderKind::kOther;
  bool folder_read_ = false;
};

}  // namespace tenvik::writers
