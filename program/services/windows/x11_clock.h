#pragma once
// When something happened on the X server, on this process's clock. X11
// stamps its input and property events with the server's milliseconds, so
// an event the window's thread handles late (held by a read from a share
// that stalls) still tells when it happened. The server's clock is laid on
// this one by the events heard: each is heard no sooner than it happened,
// so the smallest gap seen between hearing and stamp lays them closest,
// and never places an event earlier than it was.
#include <cstdint>
#include <optional>

namespace tenvik::program {

class X11Clock {
 public:
  // This process's clock, in milliseconds.
  static int64_t Now();

  // An event stamped `server_ms` heard at `heard_ms` (this clock).
  void Heard(uint32_t server_ms, int64_t heard_ms);
  void Heard(uint32_t server_ms) { Heard(server_ms, Now()); }
  // When the event stamped `server_ms` happened on this clock; none before
  // any event was heard. The server's milliseconds wrap after 49.7 days: a
  // stamp is read as the one nearest to the last heard.
  std::optional<int64_t> LocalTime(uint32_t server_ms) const;

 private:
  int64_t Unwrapped(uint32_t server_ms) const;

  std::optional<int64_t> offset_;  // local minus server, the smallest seen
  int64_t last_ = 0;               // the last stamp heard, unwrapped
};

}  // namespace tenvik::program
