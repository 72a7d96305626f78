/*
 * Reports whether screen-reader tests can run, which is only on the xcb platform. Where they can,
 * it waits for Qt's accessibility to become active before installing an update handler.
 */
#include "support/reader_listener.h"

#include <QGuiApplication>
#include <QTest>

namespace tenvik::testing {

QString WhyNoReaderListens() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return {};
  return QStringLiteral(
      "needs X11 with the accessibility bus (offscreen, Qt's accessibility is never active): "
      "ctest runs it through scripts/with_accessibility_bus.sh");
}

bool ListenAsAReader(QAccessible::UpdateHandler handler) {
  // Polls for up to 10000 ms. The handler is installed only after activation, so a false return
  // leaves the update handler untouched.
  if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) return false;
  QAccessible::installUpdateHandler(handler);
  return true;
}

}  // namespace tenvik::testing
