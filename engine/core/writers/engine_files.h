#pragma once
// The files the engine keeps for itself, which none of its outputs (a
// report, a result or list file, a saved list, selection or string pairs,
// saved matches, the error file) may be: everything in the undo folder
// (the undo list, its notes and other files beside it, the safe copies)
// and the error file. Written over, the last run could no longer be
// undone, or the records would be lost.
//
// The process-wide objects say where these files are (GuardEngineFiles);
// every writer of an output asks here before it writes, by the rule a
// replace run asks of every file it would rewrite (engine_file_guard). A
// path is taken as the file system resolves it, however it is spelled
// ("..", "//", links, a second hard link).
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/file_status.h"

namespace tenvik::writers {

// The identities of the files the undo store has made in the undo folder
// since it was last emptied (each safe copy, as it is made), so that a
// run's guard finds a second name of one without listing the folder for
// every file. The store adds while the run's workers ask.
class MadeFiles {
 public:
  void Add(const platform::FileIdentity& id);
  bool Contains(const platform::FileIdentity& id) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> ids_;
};

struct EngineFiles {
  std::string undo_list;            // empty: none named
  std::string error_file;           // empty: none named
  const MadeFiles* made = nullptr;  // the undo store's; null: none told
};
// Asked at every check: a later SetUndoFile or SetErrorFile counts.
using EngineFilesSource = std::function<EngineFiles()>;

// Empty: nothing is guarded (no engine objects).
void GuardEngineFiles(EngineFilesSource source);

// Why an output at `path` would be written over one of the engine's files
// ("it is the undo list /d/undo/undo_list.txt"), or nothing.
std::optional<std::string> EngineFileAt(const std::string& path);
// The same for a new error file: the error file itself may be named again.
std::optional<std::string> UndoFileAt(const std::string& path);

// EngineFileAt, recorded under `routine` as "<path> was not written: <why>";
// true when the output is refused.
bool RefusedAsEngineFile(const std::string& path, const char* routine);

// The reasons the records give, and the record itself.
std::string IsTheUndoList(const std::string& undo_list);
std::string IsInTheUndoFolder(std::string_view undo_folder);
std::string IsTheErrorFile(const std::string& error_file);
std::string NotWrittenBecause(const std::string& path, const std::string& why);

}  // namespace tenvik::writers
