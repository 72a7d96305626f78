#pragma once
// Another program, for real: a child process that acts on a file when told
// to, at a chosen moment of a run (a hook of FailingFileOps), while the run
// holds whatever leases it holds. Told to act, it is waited for until it
// has acted, or until it waits for a lease the run holds (the run then
// goes on, and the program acts once the run gives the lease up).
//
// The child makes system calls only: what it does is set up before the
// fork, as texts and numbers its action reads.
#include <sys/types.h>

#include <functional>

namespace tenvik::testing {

class OtherProgram {
 public:
  // Forks at once: `prepare` runs in the child first (an open it holds
  // from before the run), `act` when told. Each answers false on failure.
  OtherProgram(std::function<bool()> prepare, std::function<bool()> act);
  // Waits for the child (telling it to act first, when it was never told).
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Tells it to act; answers once it has acted or waits for a lease.
  void Act();
  bool told() const { return told_; }
  // Tells it to act when it was not told yet, and waits for it to end:
  // true when both its steps succeeded.
  bool Finish();
  // Whether it waited for a lease when it was told to act.
  bool waited() const { return waited_; }

 private:
  bool Acted(int timeout_ms);
  bool WaitsForALease() const;

  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  bool told_ = false;
  bool waited_ = false;
  bool finished_ = false;
  bool succeeded_ = false;
};

}  // namespace tenvik::testing
