#include "services/windows/pending_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tenvik::program {

void LetPendingEventsRun(PendingEvents when) {
  static QElapsedTimer clock;
  static qint64 last_input = -kInputIntervalMs;
  static qint64 last_posted = -kPostedIntervalMs;
  if (!clock.isValid()) clock.start();
  const qint64 now = clock.elapsed();
  if (now - last_input >= kInputIntervalMs) {
    QCoreApplication::processEvents();
    last_input = last_posted = clock.elapsed();
  } else if (when == PendingEvents::AtPoll || now - last_posted >= kPostedIntervalMs) {
    QCoreApplication::sendPostedEvents();
    last_posted = now;
  }
}

}  // namespace tenvik::program
