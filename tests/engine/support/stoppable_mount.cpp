/*
 * Mounts a FUSE share whose serving process a test can stop. bindfs is spawned here in the
 * foreground, while sshfs and fusefat come from the support mounts. The one process that serves
 * the share is then found through /proc and kept in daemon_, which both marks the mount as
 * standing and is what Stop hands to stop_. A guardian process then waits on a pipe. The
 * destructor resumes the daemon, unmounts, and writes 'd' to that pipe so the guardian ends
 * quietly. Any other end of the test closes the pipe, and the guardian then releases the mount
 * itself.
 */
#include "support/stoppable_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/fat_mount.h"
#include "support/sshfs_mount.h"
#include "support/test_mount.h"

// Handed to posix_spawnp so that bindfs runs with the test's own environment.
extern char** environ;

namespace tenvik::testing {

namespace {

// Only calls a forked child may make.
void Release(const char* mount_point, pid_t daemon) {
  ::kill(daemon, SIGCONT);
  // The daemon has just been continued so it can answer this unmount. A lazy detach is used only
  // where the plain unmount is refused, and SIGTERM then ends the daemon.
  if (::umount2(mount_point, 0) != 0) ::umount2(mount_point, MNT_DETACH);
  ::kill(daemon, SIGTERM);
}

// A process, no descendant of the test, that releases the mount once the
// pipe closes without a word: the test ended without doing it.
int StartGuardian(const std::string& mount_point, pid_t daemon) {
  // Both ends are close-on-exec, so a program the test later execs holds no write end that would
  // keep the guardian waiting.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  // The intermediate child exits at once and is reaped below, so the grandchild is no descendant
  // of the test and outlives it.
  const pid_t parent = ::fork();
  if (parent == 0) {
    if (::fork() == 0) {
      ::close(ends[1]);
      // Closing the standard streams and starting a new session cuts the guardian off from the
      // test's output and terminal.
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);
      ::setsid();
      char said = 0;
      // Blocks until the test writes 'd' or every write end closes. In the second case read
      // answers 0 and `said` stays 0. Failed reads, such as interrupted ones, are tried again.
      while (::read(ends[0], &said, 1) < 0) {
      }
      if (said != 'd') Release(mount_point.c_str(), daemon);
    }
    ::_exit(0);
  }
  ::waitpid(parent, nullptr, 0);
  ::close(ends[0]);
  // The test keeps only the write end; the read end lives on in the guardian alone.
  return ends[1];
}

// The fields of /proc/<process>/cmdline.
std::vector<std::string> CommandLine(const std::string& process) {
  // A process that has gone leaves the file unreadable and the string empty, so it gives no
  // fields.
  std::ifstream file("/proc/" + process + "/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  // Fields end in NUL: "bindfs", NUL, "-f", NUL gives {"bindfs", "-f"}, and the last NUL moves
  // `at` to the end without adding an empty field.
  for (size_t at = 0; at < all.size();) {
    const size_t end = all.find('\0', at);
    fields.push_back(all.substr(at, end - at));
    at = end == std::string::npos ? all.size() : end + 1;
  }
  return fields;
}

// True where `process` holds /dev/fuse open: a FUSE daemon, not the
// process that started it (which may still be ending, its command line the same).
bool HoldsFuseDevice(const std::string& process) {
  std::error_code error;
  // The error_code overloads turn a vanished process, or an fd folder that cannot be read, into
  // false rather than an exception.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + process + "/fd", error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == "/dev/fuse") return true;
  }
  return false;
}

// The processes with `argument` among the fields of their command line
// (with `daemon`, only those holding /dev/fuse).
std::vector<pid_t> ProcessesWith(const std::string& argument, bool daemon) {
  std::vector<pid_t> found;
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return found;
  while (const dirent* entry = ::readdir(processes)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const std::string& field : CommandLine(name)) {
      if (field == argument && (!daemon || HoldsFuseDevice(name))) {
        found.push_back(std::stoi(name));
        // One matching field is enough, and the break keeps a process from being pushed twice.
        break;
      }
    }
  }
  ::closedir(processes);
  return found;
}

// The one process ProcessesWith finds, once it is one (a daemon's starter
// may still be ending), or -1 after the mount deadline.
pid_t OneProcessWith(const std::string& argument, bool daemon) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(kMountDeadlineSeconds);
  do {
    const std::vector<pid_t> found = ProcessesWith(argument, daemon);
    // Finding none, or several (a starter and its daemon both listed), keeps it polling every 50
    // ms.
    if (found.size() == 1) return found.front();
    ::usleep(50'000);
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

}  // namespace

StoppableMount::StoppableMount(StoppedShare share, const std::string& work,
                               const std::string& mount_point)
    : mount_point_(mount_point) {
  if (share == StoppedShare::kBindfs) {
    MountBindfs(work + "/backing");
    return;
  }
  std::filesystem::create_directories(work);
  const TestMount* mount = nullptr;
  if (share == StoppedShare::kSshfsServer) {
    mount = (sshfs_ = std::make_unique<SshfsMount>(work, work + "/backing", mount_point)).get();
  } else {
    mount = (fat_ = std::make_unique<FatMount>(FatDriver::kFusefat, work, mount_point)).get();
  }
  if (!mount->mounted()) {
    why_not_ = mount->why_not();
    missing_here_ = mount->missing_here();
    return;
  }
  // The daemon names its mount point; sshfs's server the folder it serves.
  daemon_ = share == StoppedShare::kSshfsServer ? OneProcessWith(work + "/backing", false)
                                                : OneProcessWith(mount_point, true);
  // mounted() stays false; the sshfs_ or fat_ member still lets its own mount go when it is
  // destroyed.
  if (daemon_ <= 0) {
    why_not_ = "no one process serving " + mount_point + " was found";
    return;
  }
  guardian_ = StartGuardian(mount_point_, daemon_);
}

StoppableMount::StoppableMount(const std::string& backing, const std::string& mount_point)
    : mount_point_(mount_point) {
  MountBindfs(backing);
}

void StoppableMount::MountBindfs(const std::string& backing) {
  const std::string& mount_point = mount_point_;
  std::filesystem::create_directories(backing);
  std::filesystem::create_directories(mount_point);
  // Checked before spawning, so a machine without FUSE skips the test rather than failing it.
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    why_not_ = "/dev/fuse cannot be used here";
    missing_here_ = true;
    return;
  }
  // -f keeps bindfs in the foreground, so the spawned child is the daemon itself. Zero timeouts
  // keep the kernel from answering from its cache while the daemon is stopped.
  const char* argv[] = {"bindfs", "-f", "--no-allow-other", "-o",
                        "attr_timeout=0,entry_timeout=0,negative_timeout=0",
                        backing.c_str(), mount_point.c_str(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    why_not_ = "bindfs is missing (scripts/setup.sh installs it)";
    missing_here_ = true;
    return;
  }
  // Polls 20 times a second up to the deadline: 120 s gives 2400 polls of 50 ms.
  for (int waited = 0; waited < kMountDeadlineSeconds * 20 && !IsFuse(mount_point); ++waited) {
    // A child that has exited could not mount; this waitpid also reaps it.
    if (::waitpid(child, nullptr, WNOHANG) == child) {
      why_not_ = "bindfs could not mount here";
      return;
    }
    ::usleep(50'000);
  }
  // Still no FUSE file system at the deadline: the child is ended and reaped, so no bindfs stays
  // behind.
  if (!IsFuse(mount_point)) {
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    why_not_ = "bindfs started, but no FUSE file system was mounted";
    return;
  }
  daemon_ = child;
  guardian_ = StartGuardian(mount_point_, daemon_);
}

StoppableMount::~StoppableMount() {
  if (!mounted()) return;
  // Resumed first, as a stopped daemon could not answer the unmount.
  Resume();
  if (sshfs_ != nullptr || fat_ != nullptr) {
    sshfs_.reset();  // unmounted as its kind is
    fat_.reset();
  } else {
    Release(mount_point_.c_str(), daemon_);
    ::waitpid(daemon_, nullptr, 0);
  }
  // The guardian is told only after the unmount, so it ends without releasing anything.
  if (guardian_ >= 0) {
    (void)::write(guardian_, "d", 1);
    ::close(guardian_);
  }
}

std::string StoppableMount::Stop(std::chrono::milliseconds at_most) {
  return stop_.Stop(daemon_, at_most);
}

void StoppableMount::Resume() { stop_.Resume(); }

}  // namespace tenvik::testing
