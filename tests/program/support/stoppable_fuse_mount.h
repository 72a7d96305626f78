#pragma once
// A FUSE mount whose daemon a test can stop, standing for a network or
// FUSE share that hangs: while it is stopped, every status query of a path
// on it waits. Its daemon can also end, and a new one be mounted there, as
// a share that went away and came back. bindfs shows a folder under another path, running in the
// foreground as this test's child. Where bindfs or /dev/fuse is missing,
// or the mount is refused, why_not() says so and the test is skipped.
//
// The daemon is never left stopped nor the folder mounted: the destructor
// lets it go on and unmounts, and so does a MountGuardian should the test
// end otherwise. A stop also ends by itself after its time, so that a
// query the program should not have made ends, and the test sees how long
// the window waited.
#include <sys/types.h>

#include <QString>
#include <chrono>
#include <optional>

#include "common/timed_stop.h"
#include "support/mount_guardian.h"

namespace tenvik::testing {

// How long a row stops the daemon: a status query of the mount on the
// window's thread shows as a pause this long.
inline constexpr std::chrono::milliseconds kStoppedFor(60000);
// The longest pause a row lets the window make beside a stopped mount: it
// waits at most the deadline (1 s) for a file system that may not answer.
// The rest is margin: a sanitizer's build on a loaded machine was seen to
// pause 20 s on a mount that answers; a query of the stopped mount pauses
// until it goes on.
inline constexpr qint64 kAnswersWithinMs = 30000;

class StoppableFuseMount {
 public:
  // Shows `backing` (made when missing) at `mount_point` (made too). The
  // kernel keeps what the daemon told of each file for a second; without
  // `cached`, it asks the daemon every time, as once a share has been
  // stopped for longer than that.
  StoppableFuseMount(const QString& backing, const QString& mount_point, bool cached = true);
  ~StoppableFuseMount();
  StoppableFuseMount(const StoppableFuseMount&) = delete;
  StoppableFuseMount& operator=(const StoppableFuseMount&) = delete;

  bool mounted() const { return daemon_ > 0; }
  const QString& why_not() const { return why_not_; }

  // Stops the daemon for `at_most`, or until Resume; warns with what it saw
  // where a thread of the daemon did not stop.
  void Stop(std::chrono::milliseconds at_most);
  void Resume();
  // Ends the daemon at once (the mount stays, answering "not connected"),
  // then takes that mount away and mounts a new daemon at the same point.
  // False, and why_not() says why, where the new one could not mount.
  bool EndAndMountAgain();

 private:
  void Mount();
  void Unmount();

  QByteArray backing_;
  bool cached_;
  QByteArray mount_point_;
  pid_t daemon_ = -1;
  std::optional<MountGuardian> guardian_;
  QString why_not_;
  TimedStop stop_;
};

}  // namespace tenvik::testing
