#include "services/windows/pending_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tenvik::program {

void LetPendingEventsRun() {
  static QElapsedTimer since_input;
  if (!since_input.isValid() || since_input.elapsed() >= kInputIntervalMs) {
    QCoreApplication::processEvents();
    since_input.start();
  } else {
    QCoreApplication::sendPostedEvents();
  }
}

}  // namespace tenvik::program
