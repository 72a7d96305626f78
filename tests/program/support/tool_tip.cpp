#include "support/tool_tip.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace tenvik::testing {

QString ToolTipAt(QWidget* widget, QPoint at) {
  QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &help);
  // A widget that shows none ignores the event (its parent may take it).
  return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace tenvik::testing
