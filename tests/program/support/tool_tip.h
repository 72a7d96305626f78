#pragma once
// What a pointer resting on a widget shows: the tool tip the widget (or the
// widget under it that leaves the event to its parent) puts up there.
#include <QPoint>
#include <QString>

class QWidget;

namespace tenvik::testing {

// The tool tip shown for a pointer resting at `at` in `widget`; empty when
// none shows there.
QString ToolTipAt(QWidget* widget, QPoint at);

}  // namespace tenvik::testing
