/*
 * Makes and reads the names of the writer's own files, and removes those a crashed run left.
 * UniqueName joins prefix, process id and a counter of this process; OpenTemporary retries it when
 * a name is taken; ParseOwnName splits such a name back. SweepLeft lists a folder once per prefix
 * and skips the paths HoldTemporary registered, which are guarded by g_held_mutex.
 */
#include "writers/own_names.h"

#include <cerrno>
#include <charconv>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace tenvik::writers {

namespace {

// Each attempt takes the next counter value; only EEXIST leads to another attempt.
constexpr int kTemporaryAttempts = 100;
unsigned g_name_counter = 0;
std::unordered_set<std::string> g_swept_folders;
std::mutex g_held_mutex;
std::unordered_set<std::string> g_held_temporaries;

bool Held(const std::string& path) {
  std::lock_guard lock(g_held_mutex);
  return g_held_temporaries.contains(path);
}

// The leading decimal digits of `text`, moved past; false when there are none.
template <class Number>
bool TakeNumber(std::string_view& text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return true;
}

// Removes from `folder` the regular files named with `prefix` whose maker
// `left_by` says a crash left; each folder is looked at once per prefix
// until ForgetSweptFolders.
template <class Left>
void SweepLeft(const std::string& folder, std::string_view prefix, Left left_by) {
  // The key joins prefix and folder, so the temporary and output sweeps of one folder each run
  // once; a folder whose OpenDir fails still counts as swept.
  if (!g_swept_folders.insert(std::string(prefix).append(folder)).second) return;
  platform::FileOps& ops = platform::Ops();
  DIR* dir = ops.OpenDir(folder.c_str());
  if (dir == nullptr) return;  // the write that follows reports what is wrong
  std::vector<std::string> left;
  while (const struct dirent* entry = ops.ReadDir(dir)) {
    const auto own = ParseOwnName(entry->d_name, prefix);
    // A name with anything after its counter is left.
    if (own && own->rest.empty() && left_by(own->maker)) left.emplace_back(entry->d_name);
  }
  ops.CloseDir(dir);
  for (const std::string& name : left) {
    const std::string path = platform::JoinPath(folder, name);
    platform::FileStatus status;
    if (Held(path)) continue;  // still being flushed by this process
    // Not following links: a link named like an own file is neither followed nor removed, and only
    // regular files go.
    if (platform::StatPathNoFollow(path, status) && status.IsRegular()) ops.Unlink(path.c_str());
  }
}

}  // namespace

std::string UniqueName(std::string_view prefix) {
  return std::string(prefix) + std::to_string(platform::ThisProcess()) + "_" +
         std::to_string(g_name_counter++);
}

int OpenTemporary(const std::string& folder, std::string_view prefix, mode_t mode,
                  std::string& path) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    path = platform::JoinPath(folder, UniqueName(prefix));
    const int fd =
        platform::Ops().Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    // Any error other than EEXIST ends the attempts at once; after kTemporaryAttempts clashes, -1
    // comes back with errno still EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::optional<OwnName> ParseOwnName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  OwnName parsed;
  unsigned long counter = 0;
  // With prefix ".tenvik_tmp_", ".tenvik_tmp_412_7.original" gives maker 412 and rest ".original";
  // a maker of 0 or below, or a missing "_", gives none.
  if (!TakeNumber(name, parsed.maker) || parsed.maker <= 0 || !name.starts_with('_')) {
    return std::nullopt;
  }
  name.remove_prefix(1);
  // The counter only has to be there; its value is dropped.
  if (!TakeNumber(name, counter)) return std::nullopt;
  parsed.rest = name;
  return parsed;
}

bool LeftBehind(pid_t maker) {
  return maker == platform::ThisProcess() || platform::ProcessEnded(maker);
}

void SweepLeftTemporaries(const std::string& folder) {
  SweepLeft(folder, kTemporaryPrefix, &LeftBehind);
}

void SweepLeftOutputs(const std::string& folder) {
  // This process's own output files are kept, though LeftBehind alone would count them as left
  // behind.
  SweepLeft(folder, kOutputPrefix,
            [](pid_t maker) { return maker != platform::ThisProcess() && LeftBehind(maker); });
}

void HoldTemporary(const std::string& path) {
  std::lock_guard lock(g_held_mutex);
  g_held_temporaries.insert(path);
}

void ReleaseTemporary(const std::string& path) {
  std::lock_guard lock(g_held_mutex);
  g_held_temporaries.erase(path);
}

void ForgetSweptFolders() { g_swept_folders.clear(); }

}  // namespace tenvik::writers
