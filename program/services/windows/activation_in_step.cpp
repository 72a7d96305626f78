#include "services/windows/activation_in_step.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "services/windows/program_windows.h"

namespace tenvik::program {

namespace {

// Makes `window` the program's active window where Qt holds no other
// shown one active: activation events (seen by the accessibility bus) and
// the focus back on the window's focus control. The request to the
// desktop (activateWindow) would change nothing: for it the window is
// active already.
void MakeActive(QWidget* window) {
  if (QApplication::activePopupWidget() != nullptr) return;  // checked again as it closes
  // Only where Qt holds no shown window active: one it has activated
  // already is followed by the desktop's telling a moment later.
  if (const QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible())
    return;
  // A modal window the window is waiting on takes the keyboard in its
  // place: the platform asks for that one's activation itself.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window) return;
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  QApplication::setActiveWindow(window);
  QT_WARNING_POP
}

void Align() {
  if (QWidget* held = ShownProgramWindow(QGuiApplication::focusWindow())) MakeActive(held);
}

class ActivationWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // A key the desktop hands a window goes to the window that has its
    // keyboard: taken by the control with the focus there, though Qt was
    // told no activation of it (or lost it to a later telling).
    if (type == QEvent::KeyPress && watched->isWindowType()) {
      if (QWidget* window = ShownProgramWindow(static_cast<QWindow*>(watched));
          window != nullptr && QApplication::activeWindow() != window) {
        MakeActive(window);
      }
      return false;
    }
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
