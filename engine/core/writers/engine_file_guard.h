#pragma once
// The one rule for "is this one of the engine's own files" (engine_files):
// the undo list, anything in the undo folder (its notes, a safe copy the
// run itself has just made) or the error file, however its path is
// spelled. A replace run asks it of every file it would copy or rewrite,
// each output before it is written: rewriting one would leave Undo
// restoring damaged bytes or lose the records.
//
// A file is one of them when its name lies in the undo folder, or is the
// error file's name in the error file's folder (the folder compared by its
// identity, so any spelling of it counts); when it is a symbolic link that
// ends at one; or when it is a second name, elsewhere, of one (a hard
// link). A run checks every file it reads, so the check is cheap: where
// the files are is read once, as the guard is made; the folder's identity
// once for a run of paths in one folder; only a file with more than one
// name is compared by its identity with the undo list, its notes, the
// error file and the files in the undo folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/file_status.h"
#include "writers/engine_files.h"

namespace tenvik::writers {

class EngineFileGuard {
 public:
  // How a second name of a file in the undo folder is looked for.
  enum class Links : uint8_t {
    // The folder is listed for each file with more than one name: for a
    // check made once (an output).
    kListEachTime,
    // What the folder holds is read once, as the guard is made; the files
    // the store makes after are told by `EngineFiles::made`, and the undo
    // list, its notes and the error file are looked at again for each file
    // with more than one name: for a run, which checks every file it
    // reads. The folder is listed only to confirm what these point at.
    kReadOnce,
  };

  // `files` as they stand now; either path empty when none is named. A
  // guard is copied to each worker that checks files ahead of the run:
  // the copies share what was read once.
  EngineFileGuard(const EngineFiles& files, Links links);

  // Why a rewrite of (or an output to) the file at `path` would change one
  // of the engine's files ("it is in the undo folder <folder>"), or
  // nothing. `listed`: its status as a load reads it (links followed, the
  // reparse-point bit for a link), null when it was not found.
  std::optional<std::string> Refusal(const std::string& path, const platform::FileStatus* listed);

 private:
  using Identities = std::unordered_set<platform::FileIdentity, platform::FileIdentityHash>;
  enum class FolderKind : uint8_t { kOther, kUndoFolder, kErrorFolder };
  FolderKind KindOf(const std::optional<platform::FileIdentity>& folder) const;
  // The kind of the folder that holds `path`, its identity read once for a
  // run of paths in one folder.
  FolderKind KindOfFolderOf(const std::string& path);
  FolderKind ReadFolderOf(const std::string& path);
  // Why a name in a folder of that kind is one of the engine's files.
  std::optional<std::string> InFolder(FolderKind kind, std::string_view name) const;
  // Why the file `file` (found by another name) is one of them.
  std::optional<std::string> ByIdentity(const platform::FileStatus& file) const;
  // The same for a file with more than one name, against the files made or
  // replaced since the guard was made and those in the undo folder.
  std::optional<std::string> SecondName(const platform::FileIdentity& file) const;
  // Whether a name of `file` may be in the undo folder: listing the folder says.
  bool MayBeInUndoFolder(const platform::FileIdentity& file) const;
  // Why the name in the undo folder whose file is `file` is one of them;
  // nothing when the folder holds none.
  std::optional<std::string> LinkedIntoUndoFolder(const platform::FileIdentity& file) const;

  std::string undo_list_;
  std::string undo_folder_path_;
  std::string notes_;
  std::string error_file_;
  std::string error_name_;  // where the error file's links end
  Links links_;
  const MadeFiles* made_;
  std::optional<platform::FileIdentity> undo_folder_;
  std::optional<platform::FileIdentity> error_folder_;
  // As they were when the guard was made (links followed).
  std::optional<platform::FileIdentity> undo_list_id_;
  std::optional<platform::FileIdentity> error_id_;
  // kReadOnce: what the undo folder held then.
  std::shared_ptr<const Identities> in_undo_folder_;
  std::string last_folder_;
  FolderKind last_kind_ = FolderKind::kOther;
  bool folder_read_ = false;
};

}  // namespace tenvik::writers
