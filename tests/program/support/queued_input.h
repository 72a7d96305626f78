#pragma once
// Input that arrives while the program is busy: posted now, delivered the
// next time events run (as a busy GUI thread finds it queued), not at once
// as QTest's own clicks are.
#include <Qt>

class QWidget;

namespace tenvik::testing {

// A left click at the middle of `widget`.
void QueueClick(QWidget* widget);
// A key press and release with `modifiers` on `widget`.
void QueueKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace tenvik::testing
