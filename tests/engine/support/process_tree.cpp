/*
 * Runs trees of test processes that report problems as text lines on one shared pipe.
 * RunProcessTree creates the pipe, stores its write end in g_findings and forks the tree's root.
 * Forked processes inherit the write end, and Note writes lines to it. Once the root ends, the
 * parent reads until every holder of the write end is gone. Helpers fork children, give a process
 * a chosen pid through clone3, wait for children with or without a deadline, and pass pids between
 * processes over pipes.
 */
#include "support/process_tree.h"

#include <linux/sched.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tenvik::testing {

namespace {

// Set before forking, so every process of the tree inherits it.
int g_findings = -1;  // the pipe's end every process of a tree writes to
// Exit status that RunProcessTree accepts as a skip rather than a bad end.
constexpr int kSkipped = 77;

std::string SystemError(const char* what) { return std::string(what) + std::strerror(errno); }

// The tree in a new pid namespace: its first process only makes the tree
// and waits for it (signals it does not handle never reach that one).
void InOwnPidNamespace(const std::function<void()>& tree) {
  // unshare(CLONE_NEWPID) moves only children created afterwards, so the Fork below becomes pid 1
  // of the namespace.
  if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
    // The line reads "skipped: ...", which is how the answer comes to start with "skipped".
    Note("skipped", SystemError("no pid namespace can be made here (root only): "));
    ::_exit(kSkipped);
  }
  // That child is pid 1 of the namespace; this process only waits for it and notes how it ended.
  AwaitEnd(Fork([&] {
             // Thread and process numbers in /proc read as they are here.
             if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount("proc", "/proc", "proc", 0, nullptr) != 0) {
               // Returns without running the tree, since pids there would not match /proc.
               return Note("the namespace", SystemError("no /proc of its own: "));
             }
             tree();
           }),
           "the namespace's first process");
}

}  // namespace

std::string RunProcessTree(const std::function<void()>& tree, bool own_pid_namespace) {
  int findings[2];
  if (::pipe(findings) != 0) return SystemError("no pipe: ");
  // Stored before forking, so every process of the tree holds this end.
  g_findings = findings[1];
  const pid_t root = Fork([&] {
    ::close(findings[0]);
    if (own_pid_namespace) return InOwnPidNamespace(tree);
    tree();
  });
  ::close(findings[1]);
  int status = 0;
  ::waitpid(root, &status, 0);
  std::string found;
  char buffer[512];
  // Reads until every descendant holding the write end is gone, not only the root.
  for (ssize_t n; (n = ::read(findings[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
  ::close(findings[0]);
  const bool ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Exit 0 or kSkipped is accepted; a signal or any other status adds a line.
  if (!ended_well && !(WIFEXITED(status) && WEXITSTATUS(status) == kSkipped)) {
    found += "the tree's first process ended badly\n";
  }
  return found;
}

void Note(const std::string& who, const std::string& wrong) {
  if (wrong.empty()) return;
  // A single write per line keeps lines no longer than PIPE_BUF from interleaving with other
  // processes' lines.
  const std::string line = who + ": " + wrong + "\n";
  (void)!::write(g_findings, line.data(), line.size());
}

pid_t Fork(const std::function<void()>& body) {
  // Flushes stdio so the child does not repeat the parent's buffered output.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  return child;
}

pid_t GroupLeaderWithNumber(pid_t number, const Channel& end) {
  // A single entry asks for `number` in the innermost pid namespace.
  pid_t wanted[] = {number};
  clone_args args{};
  // SIGCHLD lets the parent wait for it like a forked child.
  args.exit_signal = SIGCHLD;
  args.set_tid = reinterpret_cast<uint64_t>(wanted);
  args.set_tid_size = 1;
  std::fflush(nullptr);
  const long child = ::syscall(SYS_clone3, &args, sizeof args);
  if (child == 0) {
    // System calls only: no fork handler ran, the C library's and a
    // sanitizer's state are the parent's.
    ::syscall(SYS_setsid);
    // Blocks until Send, or until every write end is closed, which ends the read at end of file.
    pid_t told;
    ::syscall(SYS_read, end.receiving_end(), &told, sizeof told);
    ::syscall(SYS_exit_group, 0);
  }
  // EEXIST means the number is in use: -1 is returned without a note.
  if (child < 0 && errno != EEXIST) {
    Note("the tree",
         SystemError(("the number " + std::to_string(number) + " was not had: ").c_str()));
  }
  return child < 0 ? -1 : static_cast<pid_t>(child);
}

void AwaitEnd(pid_t child, const std::string& who) {
  int status = 0;
  if (child <= 0 || ::waitpid(child, &status, 0) != child) return Note(who, "was never there");
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    Note(who,
         "was ended by signal " + std::to_string(signal) + (signal == SIGIO ? " (SIGIO)" : ""));
  } else if (WEXITSTATUS(status) != 0) {
    Note(who, "exited with " + std::to_string(WEXITSTATUS(status)));
  }
}

void AwaitEndWithin(pid_t child, const std::string& who, int seconds) {
  NoteEnd(EndWithin(child, seconds), who, seconds);
}

int EndWithin(pid_t child, int seconds) {
  // Checks 100 times a second; seconds = 3 allows 300 tries of 10 ms.
  for (int waited = 0; child > 0 && waited < seconds * 100; ++waited) {
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) {
      ::usleep(10000);
      continue;
    }
    // A waitpid error, such as for a pid that is not its child, counts as kNeverThere.
    return ended == child ? status : kNeverThere;
  }
  if (child <= 0) return kNeverThere;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Killed and reaped, so no zombie is left.
  return kHung;
}

void NoteEnd(int end, const std::string& who, int seconds) {
  if (end == kNeverThere) return Note(who, "was never there");
  if (end == kHung) {
    return Note(who, "hung: still running after " + std::to_string(seconds) + " s");
  }
  if (WIFSIGNALED(end)) {
    Note(who, "was ended by signal " + std::to_string(WTERMSIG(end)));
  } else if (WEXITSTATUS(end) != 0) {
    Note(who, "exited with " + std::to_string(WEXITSTATUS(end)));
  }
}

Channel::Channel() { (void)!::pipe(fds_); }

void Channel::Send(pid_t number) { (void)!::write(fds_[1], &number, sizeof number); }

pid_t Channel::Receive() {
  pid_t number = -1;
  // A short read or end of file answers -1.
  return ::read(fds_[0], &number, sizeof number) == sizeof number ? number : -1;
}

// Once this copy is closed, Receive sees end of file when every other sender closes.
void Channel::OnlyReceive() { ::close(fds_[1]); }

}  // namespace tenvik::testing
