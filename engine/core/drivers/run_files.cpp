/*
 * Finds whether two of a run's named files are one file. Each name given is resolved through its
 * links to the existing file's identity, or else to the absolute path it names, and every pair is
 * compared in the order list, result, report, error. The first clash found becomes the message.
 */
#include "drivers/run_files.h"

#include <vector>

#include "platform/file_status.h"
#include "platform/paths.h"
#include "writers/link_target.h"

namespace tenvik::drivers {

namespace {

constexpr std::string_view kListFile = "list file";
constexpr std::string_view kErrorFile = "error file";

// What a name reaches: the file behind its links when it exists, else the
// absolute path a new file would take.
struct Reached {
  std::string_view role;
  std::string target;
  std::optional<platform::FileIdentity> id;
};

Reached Reach(std::string_view role, const std::string& name, platform::RelativeBase& base) {
  Reached reached{role, name, std::nullopt};
  std::optional<platform::FileStatus> existing;
  if (writers::FollowLinks(name, reached.target, existing) && existing) {
    reached.id = existing->id;
  }
  // All names are made absolute against one base, so two relative names that reach the same place
  // compare equal.
  reached.target = base.Absolute(reached.target);
  return reached;
}

bool SameFile(const Reached& a, const Reached& b) {
  // When either file exists its identity decides, so a file that exists never matches a name that
  // does not.
  if (a.id || b.id) return a.id == b.id;
  return a.target == b.target;
}

}  // namespace

std::optional<FileClash> FindFileClash(const RunFiles& files) {
  platform::RelativeBase base;
  std::vector<Reached> named;
  const auto add = [&](std::string_view role, const char* name) {
    if (name != nullptr && *name != '\0') named.push_back(Reach(role, name, base));
  };
  add(kListFile, files.list);
  add("result file", files.result);
  add("report file", files.report);
  add(kErrorFile, files.error.c_str());
  for (size_t i = 0; i < named.size(); ++i) {
    for (size_t j = i + 1; j < named.size(); ++j) {
      // The error file is compared with the list file alone; a result or report file equal to it
      // passes here.
      if (named[j].role == kErrorFile && named[i].role != kListFile) continue;
      if (!SameFile(named[i], named[j])) continue;
      return FileClash{"The " + std::string(named[i].role) + " and the " +
                       std::string(named[j].role) + " are the same file"};
    }
  }
  return std::nullopt;
}

}  // namespace tenvik::drivers
