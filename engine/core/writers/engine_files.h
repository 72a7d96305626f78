#pragma once
// The files the engine keeps for itself, which none of its outputs (a
// report, a result or list file, a saved list, selection or string pairs,
// saved matches, the error file) may be: everything in the undo folder
// (the undo list, its notes and other files beside it, the safe copies)
// and the error file. Written over, the last run could no longer be
// undone, or the records would be lost.
//
// The process-wide objects say where these files are (GuardEngineFiles);
// every writer of an output asks here before it writes. A path is taken
// as the file system resolves it, however it is spelled ("..", "//",
// links): a file that exists is compared by its identity, a name not made
// yet by its folder's identity and its name.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tenvik::writers {

struct EngineFiles {
  std::string undo_list;   // empty: none named
  std::string error_file;  // empty: none named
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
