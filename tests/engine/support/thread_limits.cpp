/*
 * Gives a test process one of two thread limits to set. One is RLIMIT_NPROC, after the process
 * becomes a user id no process has. The other is pids.max of a fresh cgroup under the pids
 * controller. Each ThreadLimit's Allow sets the limit to what is in use now plus `more`, read from
 * /proc or the cgroup, and Lift removes the limit. The cgroup kind moves the process back and
 * removes its cgroup when destroyed.
 */
#include "support/thread_limits.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace tenvik::testing {

namespace {

// Must be called right after the failing call, before errno changes.
std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// The threads of every process whose real user is `user`: what the
// user's process limit counts.
int ThreadsOf(uid_t user) {
  int threads = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that ended meanwhile gives an empty stream and counts nothing.
    std::ifstream status(entry.path() / "status");
    bool theirs = false;
    for (std::string line; std::getline(status, line);) {
      // Uid: lists the real id first, and only that one is read.
      if (line.rfind("Uid:", 0) == 0) {
        std::istringstream ids(line.substr(4));
        uid_t real = 0;
        theirs = ids >> real && real == user;
        // Threads: comes after Uid:, so the loop stops at the Uid: line of another user's process.
        if (!theirs) break;
      } else if (theirs && line.rfind("Threads:", 0) == 0) {
        threads += std::stoi(line.substr(8));
      }
    }
  }
  return threads;
}

class ProcessesOfAUser : public ThreadLimit {
 public:
  std::string Allow(int more) override {
    // The limit counts every thread of the user, not only this process's: with 3 in use, Allow(2)
    // sets 5.
    return Set(static_cast<rlim_t>(ThreadsOf(::getuid()) + more));
  }
  std::string Lift() override { return Set(RLIM_INFINITY); }

 private:
  // The soft limit, up to the hard one.
  static std::string Set(rlim_t most) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NPROC, &limit) != 0) return Failed("getrlimit");
    // Only the soft limit moves, held at most at the hard one.
    limit.rlim_cur = most < limit.rlim_max ? most : limit.rlim_max;
    return ::setrlimit(RLIMIT_NPROC, &limit) == 0 ? "" : Failed("setrlimit(RLIMIT_NPROC)");
  }
};

std::string Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file);
  // Flushed before the check, so a value the kernel refuses shows as a failed stream.
  out << text << std::flush;
  return out ? "" : Failed("writing " + text + " to " + file.string());
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class PidsCgroup : public ThreadLimit {
 public:
  PidsCgroup(std::filesystem::path made, std::filesystem::path before)
      : made_(std::move(made)), before_(std::move(before)) {}
  ~PidsCgroup() override {
    // The process moves back first, since a cgroup that still has members cannot be removed.
    Write(before_ / "cgroup.procs", std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove(made_, ignored);
  }
  std::string Allow(int more) override {
    const std::string current = FirstLine(made_ / "pids.current");
    if (current.empty()) return Failed("reading pids.current");
    // In use now plus `more`: 7 current and Allow(3) write 10.
    return Write(made_ / "pids.max", std::to_string(std::stoi(current) + more));
  }
  std::string Lift() override { return Write(made_ / "pids.max", "max"); }

 private:
  std::filesystem::path made_;
  std::filesystem::path before_;  // where the process was
};

// The mount of the pids controller and whether it is cgroup v2, from
// /proc/self/mountinfo; an empty path where there is none.
std::pair<std::filesystem::path, bool> PidsMount() {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::vector<std::string> field;
    for (std::string f; fields >> f;) field.push_back(f);
    // The optional fields vary in number and end at a lone "-". After it come the type, the source
    // and the super options, while field[4] is the mount point.
    size_t dash = 0;
    while (dash < field.size() && field[dash] != "-") ++dash;
    if (dash + 1 >= field.size()) continue;
    const std::string& type = field[dash + 1];
    const std::string options = dash + 3 < field.size() ? "," + field[dash + 3] + "," : "";
    if (type == "cgroup" && options.find(",pids,") != std::string::npos) return {field[4], false};
    if (type == "cgroup2" &&
        (" " + FirstLine(std::filesystem::path(field[4]) / "cgroup.controllers") + " ")
                .find(" pids ") != std::string::npos) {
      return {field[4], true};
    }
  }
  return {{}, false};
}

// Where the process is now under the mount: its line of /proc/self/cgroup.
std::string CgroupNow(bool v2) {
  std::ifstream lines("/proc/self/cgroup");
  for (std::string line; std::getline(lines, line);) {
    // Each line reads id:controllers:path, and the v2 line begins 0::.
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    if (v2 ? line.rfind("0::", 0) == 0 : controllers.find(",pids,") != std::string::npos) {
      return line.substr(second + 1);
    }
  }
  return "/";
}

}  // namespace

std::unique_ptr<ThreadLimit> AsAPlainUser(const std::filesystem::path& theirs, std::string& why) {
  // A number no process has: the limit counts every process of the user.
  uid_t user = 0x59000000u + static_cast<uid_t>(::getpid() & 0xffff);
  while (ThreadsOf(user) > 0) ++user;
  std::error_code failed;
  // Opened first, so a folder that cannot be read fails before anything changes hands.
  std::filesystem::recursive_directory_iterator all(theirs, failed);
  if (failed || ::lchown(theirs.c_str(), user, user) != 0) {
    why = Failed("the test's folder could not be given to a plain user");
    return nullptr;
  }
  // Each entry is given away while still root; an entry that fails is passed over.
  for (const auto& entry : all) ::lchown(entry.path().c_str(), user, user);
  // Supplementary groups go first and the user ids last, since after that no id can change;
  // setting the saved ids too leaves no way back to root.
  if (::setgroups(0, nullptr) != 0 ||
      ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) {
    why = Failed("no plain user could be become (root only)");
    return nullptr;
  }
  return std::make_unique<ProcessesOfAUser>();
}

std::unique_ptr<ThreadLimit> InAPidsCgroup(std::string& why) {
  const auto [mount, v2] = PidsMount();
  if (mount.empty()) {
    why = "no cgroup pids controller is mounted";
    return nullptr;
  }
  // The leading / is dropped so the path joins under the mount instead of replacing it:
  // /user.slice becomes mount/user.slice.
  const std::filesystem::path before = mount / CgroupNow(v2).substr(1);
  // Under cgroup v2 the controller must be given to the new cgroup's parent's children.
  if (v2) Write(mount / "cgroup.subtree_control", "+pids");
  const std::filesystem::path made = mount / ("tenvik-test-" + std::to_string(::getpid()));
  if (::mkdir(made.c_str(), 0755) != 0) {
    why = Failed("no cgroup could be made under " + mount.string() + " (root only)");
    return nullptr;
  }
  // Made before the move, so that on failure its destructor moves the process back and removes the
  // folder.
  auto limit = std::make_unique<PidsCgroup>(made, before);
  if (!std::filesystem::exists(made / "pids.max") ||
      !Write(made / "cgroup.procs", std::to_string(::getpid())).empty()) {
    why = Failed("the process could not be moved into a pids cgroup of its own");
    return nullptr;
  }
  return limit;
}

}  // namespace tenvik::testing
