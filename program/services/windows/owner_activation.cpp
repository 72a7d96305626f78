#include "services/windows/owner_activation.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "services/windows/desktop_focus.h"
#include "services/windows/event_hook.h"
#include "services/windows/program_windows.h"

namespace tenvik::program {

namespace {

constexpr const char* kActivationName = "tenvikOwnerActivation";
// Marks a platform window whose hiding hands the keyboard over.
constexpr const char* kHandsOverProperty = "tenvikHandsOverAsItHides";

// How long a closing may still be told after it: X11 tells a focus lost to
// no window some 400 ms late. Not much longer: a user who leaves for
// another program just after (X11 tells that 400 ms late too) stays there.
constexpr int kSettleMs = 600;

// Attached to an owner window while a window that closed over it settles.
class OwnerActivation : public QObject {
 public:
  explicit OwnerActivation(QWidget* owner) : QObject(owner), owner_(owner) {
    setObjectName(kActivationName);
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { watching_ = false; });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &OwnerActivation::Check);
    owner->installEventFilter(this);
  }

  void Start() {
    watching_ = true;
    // An owner not shown yet (the main window when the splash closes at
    // start) settles from its show.
    shown_pending_ = !owner_->isVisible();
    if (!shown_pending_) Settle();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == owner_ && event->type() == QEvent::Show && watching_ && shown_pending_) {
      shown_pending_ = false;
      Settle();
    }
    return false;
  }

 private:
  void Settle() {
    settle_.start(kSettleMs);
    QMetaObject::invokeMethod(this, &OwnerActivation::Check, Qt::QueuedConnection);
  }

  // Each time the active window changes: none, or one already hidden (its
  // activation told after its hide), gives way to the owner, or to the
  // modal window over it, the one the keyboard can reach. Not once the
  // user went to another program (a click there, Alt+Tab), which Qt tells
  // as no window active, and late: the keyboard stays where the user took
  // it, and nothing of this closing takes it back.
  void Check() {
    if (!watching_ || shown_pending_) return;
    if (KeyboardWithAnotherProgram()) {
      watching_ = false;
      return;
    }
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr) target = owner_;
    const QWidget* active = QApplication::activeWindow();
    if (active == target) return;  // a later change may still take it away
    if (active != nullptr && active->isVisible()) {
      watching_ = false;  // the user or a command went on to another window
      return;
    }
    if (target->isVisible()) target->activateWindow();
  }

  QWidget* owner_;
  QTimer settle_;
  bool watching_ = false;
  bool shown_pending_ = false;
};

// Whether `window` holds the keyboard: Qt's active window, or, as it hides
// (Qt lets go of its activation first), the platform's focus window still.
bool HoldsTheKeyboard(const QWidget* window) {
  if (QApplication::activeWindow() == window) return true;
  const QWindow* handle = window->windowHandle();
  return handle != nullptr && QGuiApplication::focusWindow() == handle;
}

}  // namespace

void HandTheKeyboardToOwner(QWidget* closing) {
  if (closing == nullptr) return;
  QWidget* window = closing->window();
  if (!window->isVisible() || !HoldsTheKeyboard(window)) return;
  QWidget* owner = OwnerWindowOf(window);
  if (owner == nullptr || !owner->isVisible()) return;
  // The owner is asked for while this window still has the keyboard: the
  // platform moves it between the program's own windows then (X11: the
  // input focus set on the owner before this window is unmapped), and the
  // desktop has no window to fall back on when this one goes.
  owner->activateWindow();
  // And the window manager is told, where it keeps its own list of the
  // windows that had the keyboard: hiding a window it holds active, it
  // would give the keyboard to the one before it on that list.
  AskTheDesktopToActivate(owner->winId(), window->winId());
}

void HandTheKeyboardOverAsItHides(QWidget* window) {
  HookEvents(window, [window](QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    // Its platform window stands by its show; a new one (the window's
    // flags changed) is watched from its own first show.
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || handle->property(kHandsOverProperty).toBool()) return false;
    handle->setProperty(kHandsOverProperty, true);
    // Told before the platform hides it: Qt has let go of its activation
    // by then, the desktop not yet.
    QObject::connect(handle, &QWindow::visibleChanged, window, [window](bool visible) {
      if (!visible) HandTheKeyboardToOwner(window);
    });
    return false;
  });
}

void ReactivateOwner(QWidget* owner) {
  if (owner == nullptr) return;
  QWidget* window = owner->window();
  // The closing window still shown hands the keyboard over now; one
  // already hidden did as it hid (HandTheKeyboardOverAsItHides).
  if (QWidget* closing = QApplication::activeWindow();
      closing != nullptr && closing != window && OwnerWindowOf(closing) == window) {
    HandTheKeyboardToOwner(closing);
  }
  auto* activation =
      window->findChild<OwnerActivation*>(kActivationName, Qt::FindDirectChildrenOnly);
  if (activation == nullptr) activation = new OwnerActivation(window);
  activation->Start();
}

}  // namespace tenvik::program
