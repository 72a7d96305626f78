#include "services/windows/pending_events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <optional>

#include "services/general/coarse_clock.h"
#include "services/windows/input_held_back.h"

namespace tenvik::program {

void LetPendingEventsRun(PendingEvents when) {
  static int64_t last_input = kLongAgoMs;
  static int64_t last_posted = kLongAgoMs;
  const int64_t now = CoarseMsecs();
  const bool read_input = now - last_input >= kInputIntervalMs;
  if (!read_input && when != PendingEvents::AtPoll && now - last_posted < kPostedIntervalMs) return;
  // Inside a frame the shut window takes no input, and Cancel (or the
  // match viewer) must: everything runs. Outside one, paint and timers do.
  const bool framed = FramesOverWindows::Standing();
  std::optional<InputHeldBack> held;
  if (!framed) held.emplace();
  if (read_input) {
    QCoreApplication::processEvents(framed ? QEventLoop::AllEvents
                                           : QEventLoop::ExcludeUserInputEvents);
    last_input = last_posted = CoarseMsecs();
  } else {
    QCoreApplication::sendPostedEvents();
    last_posted = now;
  }
}

}  // namespace tenvik::program
