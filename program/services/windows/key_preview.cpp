/*
 * Gives one window first sight of the key presses meant for any of its widgets through an
 * application-wide filter owned by that window, and builds on it the Esc and Enter keys that
 * unload a window by invoking its Unload member by name.
 */
#include "services/windows/key_preview.h"

#include <QApplication>

#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {

// Filters the application's key presses addressed to any widget of one
// window; an application filter sees them before the widget itself does.
class KeyPreview : public QObject {
 public:
  KeyPreview(QWidget* window, KeyPreviewHandler handler)
      : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // Presses to widgets of other windows, including the windows this one owns, pass on untouched.
    if (static_cast<QWidget*>(watched)->window() != window_) return false;
    return handler_(static_cast<QKeyEvent*>(event));
  }

 private:
  QWidget* window_;
  KeyPreviewHandler handler_;
};

}  // namespace

void InstallKeyPreview(QWidget* window, KeyPreviewHandler handler) {
  if (window == nullptr) return;
  // Parented to the window, so the filter is deleted with it, and Qt then removes it from the
  // application.
  new KeyPreview(window, std::move(handler));
}

void InstallUnloadKeys(QWidget* window, const char* module, bool enter_too,
                       std::function<bool()> locked) {
  InstallKeyPreview(window, [=, locked = std::move(locked)](QKeyEvent* event) {
    if (!IsEscapeKey(event) && !(enter_too && IsEnterKey(event))) return false;
    // While locked, the key is still swallowed, so no control acts on it, but the window stays.
    if (locked && locked()) return true;
    RunTrapped({module, "Form_KeyPress"}, [&] {
      QMetaObject::invokeMethod(window, "Unload");
      QCoreApplication::processEvents();
    });
    return true;
  });
}

bool IsEnterKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool IsEscapeKey(const QKeyEvent* event) { return event->key() == Qt::Key_Escape; }

}  // namespace tenvik::program
