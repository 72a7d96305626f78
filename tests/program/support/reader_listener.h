#pragma once
// What a screen reader hears is tested where Qt's accessibility is active,
// as on a desktop with a reader: X11 with the accessibility bus (ctest
// starts those tests through scripts/with_accessibility_bus.sh). Offscreen
// it never is. A test's initTestCase:
//
//   if (const QString why = WhyNoReaderListens(); !why.isEmpty()) QSKIP(qPrintable(why));
//   QVERIFY2(ListenAsAReader(&Listen), "accessibility never became active on the bus");
#include <QAccessible>
#include <QString>

namespace tenvik::testing {

// Why no reader can listen on this platform (a reason to skip); empty on X11.
QString WhyNoReaderListens();
// Waits (at most 10 s) until the bus has made Qt's accessibility active,
// then hands `handler` every event on its way to the bus; false when it
// never became active.
bool ListenAsAReader(QAccessible::UpdateHandler handler);

}  // namespace tenvik::testing
