#include "services/windows/activation_in_step.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tenvik::program {

namespace {

// The top-level widget of the window the desktop holds active; null when
// it holds none of the program's, or one no longer shown.
QWidget* HeldActiveByTheDesktop() {
  const QWindow* focus = QGuiApplication::focusWindow();
  if (focus == nullptr) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == focus) return top->isVisible() ? top : nullptr;
  }
  return nullptr;
}

void Align() {
  if (QApplication::activePopupWidget() != nullptr) return;  // checked again as it closes
  // Only where Qt holds no shown window active: one it has activated
  // already is followed by the desktop's telling a moment later.
  if (const QWidget* active = QApplication::activeWindow();
      active != nullptr && active->isVisible())
    return;
  QWidget* held = HeldActiveByTheDesktop();
  if (held == nullptr) return;
  if (held->windowType() == Qt::Popup || held->windowType() == Qt::ToolTip) return;
  // A modal window the desktop's window is waiting on takes the keyboard in
  // its place: the platform asks for that one's activation itself.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != held) return;
  // Qt's own activation from the desktop: activation events (seen by the
  // accessibility bus) and the focus back on the window's focus control.
  // The request to the desktop (activateWindow) would change nothing: for
  // it the window is active already.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(held);
  QT_WARNING_POP
}

class ActivationWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const bool popup_closed = type == QEvent::Hide && widget->windowType() == Qt::Popup;
    const bool window_shown = type == QEvent::Show && widget->isWindow();
    // Once the popup is off Qt's list of open popups, or the window shown.
    if (popup_closed || window_shown) QMetaObject::invokeMethod(this, &Align, Qt::QueuedConnection);
    return false;
  }
};

}  // namespace

void KeepActivationInStep() {
  static bool installed = false;
  if (installed || qApp == nullptr) return;
  installed = true;
  auto* watch = new ActivationWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace tenvik::program
