/*
 * Checks the active modal widget every kCheckMs and closes it once it has stayed up past the
 * patience with no answerer and no living ModalsExpected naming it. Each ModalsExpected registers
 * its name list in a static list for as long as it lives. Check asks both that list and
 * ModalAnswerer::AnyWaitsFor.
 */
#include "support/modal_watchdog.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "support/modal_answerer.h"

namespace tenvik::testing {

namespace {

constexpr int kCheckMs = 100;

QList<const QStringList*>& Expected() {
  static QList<const QStringList*> expected;
  return expected;
}

}  // namespace

// The list holds the address of names_, which is why the class cannot be copied and why its
// destructor removes the entry.
ModalsExpected::ModalsExpected(QStringList names) : names_(std::move(names)) { Expected().append(&names_); }

ModalsExpected::~ModalsExpected() { Expected().removeOne(&names_); }

bool ModalsExpected::Expect(const QString& name) {
  for (const QStringList* names : Expected()) {
    if (names->contains(name)) return true;
  }
  return false;
}

ModalWatchdog::ModalWatchdog(int patience_ms) : patience_ms_(patience_ms) {
  timer_.setInterval(kCheckMs);
  connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::Check);
  timer_.start();
}

void ModalWatchdog::Check() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || ModalAnswerer::AnyWaitsFor(modal->objectName()) ||
      ModalsExpected::Expect(modal->objectName())) {
    // No modal, or an expected one, restarts the count, so only an unbroken unexpected stretch
    // trips the watchdog.
    seen_ms_ = 0;
    return;
  }
  seen_ms_ += kCheckMs;
  // Example: with the default 3000 ms and checks every 100 ms, the 30th check in a row closes the
  // window.
  if (seen_ms_ < patience_ms_) return;
  QString text;
  // The text of every label is joined with spaces so the warning shows the window's message.
  for (const QLabel* label : modal->findChildren<QLabel*>()) text += label->text() + QLatin1Char(' ');
  qWarning("An unexpected modal window was closed: %s \"%s\": %s", qPrintable(modal->objectName()),
           qPrintable(modal->windowTitle()), qPrintable(text));
  tripped_ = true;
  // The count restarts at zero for the next window.
  seen_ms_ = 0;
  modal->close();
}

}  // namespace tenvik::testing
