#include "review/viewer_call_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "services/engine/callback_frame.h"

namespace tenvik::program {

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
  }
}

}  // namespace

ViewerCallGuard::ViewerCallGuard(QWidget* viewer) : QObject(viewer), viewer_(viewer) {
  // Input goes to the control under the pointer or with the focus: the
  // application sees it first, whichever control it is meant for.
  QCoreApplication::instance()->installEventFilter(this);
}

bool ViewerCallGuard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::UpdateRequest) {
    // The viewer's paint of everything that changed, due at a turn of events.
    if (watched != viewer_ || EngineCallingBack::ViewerMayCall()) return false;
    RepaintLater();
    return true;
  }
  if (!IsInput(type) || !watched->isWidgetType()) return false;
  if (static_cast<QWidget*>(watched)->window() != viewer_) return false;
  return !EngineCallingBack::ViewerMayCall();
}

void ViewerCallGuard::RepaintLater() {
  if (repaint_asked_) return;
  repaint_asked_ = true;
  // Still inside the call at that turn, it is held back once more.
  QTimer::singleShot(0, this, [this] {
    repaint_asked_ = false;
    if (viewer_)
      QCoreApplication::postEvent(viewer_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  });
}

}  // namespace tenvik::program
