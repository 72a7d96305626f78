/*
 * Posts synthetic mouse and key events to the Qt event queue instead of delivering them directly,
 * so the target widget receives them only when the event loop next runs.
 */
#include "support/queued_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tenvik::testing {

// Posts a press and then a release of the left button at the widget's centre. The press reports
// LeftButton as held and the release reports no held buttons, as a real release does.
void QueueClick(QWidget* widget) {
  const QPointF local = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(local);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, local, global, Qt::LeftButton, held, Qt::NoModifier));
  }
}

// The press and release carry the same modifiers and are queued in that order.
void QueueKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers));
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

}  // namespace tenvik::testing
