/*
 * Runs another program as a forked child that talks to the parent over two pipes. The child runs
 * `prepare`, writes 'p' or 'f' on done_, waits for 'g' on go_, runs `act` and writes 'a' or 'f'.
 * The constructor blocks until the prepare report arrives. Act sends 'g' and waits for the act
 * report or for a lease wait seen in /proc/locks. Finish reaps the child and records whether it
 * exited with 0.
 */
#include "support/other_program.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace tenvik::testing {

namespace {

constexpr char kPrepared = 'p';
constexpr char kActed = 'a';
constexpr char kFailed = 'f';
constexpr int kExitFailed = 2;

// A failed write, such as one interrupted by a signal, is retried until the byte goes out.
void Tell(int fd, char what) {
  while (::write(fd, &what, 1) < 0) {
  }
}

char Hear(int fd) {
  char what = kFailed;
  // End of file, when the other side closed its end, reads as kFailed.
  if (::read(fd, &what, 1) != 1) return kFailed;
  return what;
}

}  // namespace

OtherProgram::OtherProgram(std::function<bool()> prepare, std::function<bool()> act) {
  // On failure pid_ stays -1, so Act and Finish do nothing.
  if (::pipe(go_) != 0 || ::pipe(done_) != 0) return;
  // Flushes stdio so the child does not write out the parent's buffered output a second time.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(go_[1]);
    ::close(done_[0]);
    // A missing `prepare` counts as success.
    const bool prepared = !prepare || prepare();
    Tell(done_[1], prepared ? kPrepared : kFailed);
    if (!prepared) ::_exit(kExitFailed);
    // Anything but 'g', including end of file, ends the child without acting.
    if (Hear(go_[0]) != 'g') ::_exit(kExitFailed);
    const bool acted = act();
    Tell(done_[1], acted ? kActed : kFailed);
    ::_exit(acted ? 0 : kExitFailed);
  }
  ::close(go_[0]);
  ::close(done_[1]);
  // Marks these ends closed so the destructor does not close them again.
  go_[0] = done_[1] = -1;
  // Blocks until the child reports; a failed prepare is reaped here, leaving succeeded_ false.
  if (pid_ > 0 && Hear(done_[0]) != kPrepared) {
    ::waitpid(pid_, nullptr, 0);
    finished_ = true;
  }
}

OtherProgram::~OtherProgram() {
  Finish();
  for (const int fd : {go_[1], done_[0]}) {
    if (fd >= 0) ::close(fd);
  }
}

// Also true once the child exits, because poll reports the hang-up on done_[0].
bool OtherProgram::Acted(int timeout_ms) {
  pollfd done{done_[0], POLLIN, 0};
  return ::poll(&done, 1, timeout_ms) == 1;
}

bool OtherProgram::WaitsForALease() const {
  // A program that opens a leased file waits in the kernel until the lease
  // is given up, listed in /proc/locks as its breaker.
  std::ifstream locks("/proc/locks");
  const std::string listed((std::istreambuf_iterator<char>(locks)), {});
  const std::string breaker = " BREAKER ";
  for (size_t at = listed.find(breaker); at != std::string::npos;
       at = listed.find(breaker, at + 1)) {
    const size_t line_end = listed.find('\n', at);
    const std::string line = listed.substr(at, line_end - at);
    // The spaces keep pid 123 from matching inside 1234.
    if (line.find(" " + std::to_string(pid_) + " ") != std::string::npos) return true;
  }
  return false;
}

void OtherProgram::Act() {
  if (told_ || finished_ || pid_ <= 0) return;
  told_ = true;
  Tell(go_[1], 'g');
  // After 20 s without either sign, Act returns with waited_ still false.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    // The 1 ms poll timeout makes the /proc/locks check run roughly every millisecond.
    if (Acted(1)) return;
    if (WaitsForALease()) {
      waited_ = true;
      return;
    }
  }
}

bool OtherProgram::Finish() {
  if (finished_) return succeeded_;
  if (pid_ <= 0) return false;
  // Telling it first keeps the child from blocking on go_ forever, which would also hang this
  // waitpid.
  if (!told_) Act();
  int status = 0;
  ::waitpid(pid_, &status, 0);
  finished_ = true;
  // Only a normal exit with 0 counts as success; kExitFailed or a signal does not.
  succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return succeeded_;
}

}  // namespace tenvik::testing
