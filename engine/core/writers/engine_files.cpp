/*
 * Keeps where the engine's own files are, behind a process-wide mutex, and answers whether an
 * output path would write over one of them. Each check calls the registered source afresh, reads
 * the path's status once, and asks a new EngineFileGuard built for that one check. MadeFiles is a
 * mutex-guarded set that the undo store fills while a run's workers query it.
 */
#include "writers/engine_files.h"

#include "bridge/error_log.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "writers/engine_file_guard.h"

namespace tenvik::writers {

namespace {

constexpr const char* kChecking = "Checking output file";

std::mutex g_mutex;
EngineFilesSource g_source;

// The source is copied under the lock but called outside it, so the source runs without the mutex
// held; with no source registered the result names no files and nothing is refused.
EngineFiles Current() {
  EngineFilesSource source;
  {
    const std::lock_guard lock(g_mutex);
    source = g_source;
  }
  return source ? source() : EngineFiles{};
}

std::optional<std::string> Check(const std::string& path, bool with_error_file) {
  EngineFiles files = Current();
  // Clearing the error file leaves only the undo folder guarded: UndoFileAt uses this so the
  // current error file may be named again.
  if (!with_error_file) files.error_file.clear();
  if (path.empty() || (files.undo_list.empty() && files.error_file.empty())) return std::nullopt;
  platform::FileStatus status;
  const bool found = platform::StatListed(path.c_str(), platform::NameOf(path), status);
  // A guard for a single check lists the undo folder itself rather than relying on a snapshot; a
  // null status makes it follow the path's links itself.
  return EngineFileGuard(files, EngineFileGuard::Links::kListEachTime)
      .Refusal(path, found ? &status : nullptr);
}

}  // namespace

void MadeFiles::Add(const platform::FileIdentity& id) {
  // Contains may run on other threads while the store adds, so every access takes the same lock.
  const std::lock_guard lock(mutex_);
  ids_.insert(id);
}

bool MadeFiles::Contains(const platform::FileIdentity& id) const {
  const std::lock_guard lock(mutex_);
  return ids_.contains(id);
}

void MadeFiles::Clear() {
  const std::lock_guard lock(mutex_);
  ids_.clear();
}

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

std::string IsTheUndoList(const std::string& undo_list) {
  return "it is the undo list " + undo_list;
}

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
