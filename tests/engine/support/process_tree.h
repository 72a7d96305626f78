#pragma once
// Trees of child processes for tests of what a host's processes do: each
// process notes what it found wrong on one pipe the test reads, and every
// process must end by itself (a signal's default action ends only it).
#include <sys/types.h>

#include <functional>
#include <string>

namespace tenvik::testing {

// Runs `tree` in a child process and answers what the processes of the
// tree noted, one line each ("" for nothing). With `own_pid_namespace`, the
// tree runs as the first process of a new pid namespace with a /proc of
// its own, where a process can be given the number it is to have
// (GroupLeaderWithNumber); where none can be made (not root), the answer
// starts with "skipped".
std::string RunProcessTree(const std::function<void()>& tree, bool own_pid_namespace = false);

// Called in a process of the tree: notes `wrong` (unless empty) for `who`.
void Note(const std::string& who, const std::string& wrong);

// Forks; the child runs `body`, then ends.
pid_t Fork(const std::function<void()>& body);

// Waits for `child` and notes how it ended, unless it ended by itself.
void AwaitEnd(pid_t child, const std::string& who);
// The same for a child that may hang: one still running after `seconds`
// is ended (SIGKILL) and noted as hung.
void AwaitEndWithin(pid_t child, const std::string& who, int seconds);

// How a child ended: its wait status, or one of these.
constexpr int kNeverThere = -1;
constexpr int kHung = -2;  // still running after the deadline: killed
// Waits for `child` as AwaitEndWithin does, noting nothing: it allocates
// nothing, for a process whose allocator's lock a thread of its may hold.
int EndWithin(pid_t child, int seconds);
// Notes how a child ended (an `EndWithin` answer), unless by itself.
void NoteEnd(int end, const std::string& who, int seconds);

// Numbers passed from one process of a tree to another.
class Channel {
 public:
  Channel();
  void Send(pid_t number);
  // -1 once every process that could send is gone.
  pid_t Receive();
  // In a process that only receives: the channel then ends with its last
  // sender.
  void OnlyReceive();
  int receiving_end() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

// A process that leads a group of its own under the number `number`, until
// `end` is sent to or every sender of it is gone: made by clone3 with the
// number asked for, in a tree with a pid namespace of its own. -1 where
// the number is taken (noted where it cannot be had for another reason).
pid_t GroupLeaderWithNumber(pid_t number, const Channel& end);

}  // namespace tenvik::testing
