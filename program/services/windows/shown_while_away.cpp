#include "services/windows/shown_while_away.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <vector>

namespace tenvik::program {

namespace {

// Away once no window of the program has held the keyboard for this long.
constexpr int kAwayMs = 500;
// How long a window shown while away refuses the keyboard: the activation
// Qt asks for as it maps the window has reached the desktop by then.
constexpr int kRefusedMs = 500;

// The desktop's hint that a window shows without taking the keyboard.
constexpr const char* kWithoutActivatingProperty = "_q_showWithoutActivating";

// An X11 client message as it comes over the wire (the protocol's layout).
struct X11ClientMessage {
  uint8_t response_type;
  uint8_t format;
  uint16_t sequence;
  uint32_t window;
  uint32_t type;
  uint32_t data32[5];
};
constexpr uint8_t kX11ClientMessage = 33;
constexpr uint32_t kFromAnApplication = 1;  // _NET_ACTIVE_WINDOW's source

bool IsProgramWindow(const QWidget* widget) {
  return widget->isWindow() && widget->windowType() != Qt::Popup &&
         widget->windowType() != Qt::ToolTip;
}

// Whether `window` is a shown window of the program (not another
// program's, nor none at all).
bool HeldByTheProgram(const QWindow* window) {
  if (window == nullptr) return false;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == window && top->isVisible() && IsProgramWindow(top)) return true;
  }
  return false;
}

// The user works with the program's windows when one of them shows: the
// new one comes over one of those.
bool AnotherWindowShown(const QWidget* window) {
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top != window && top->isVisible() && IsProgramWindow(top)) return true;
  }
  return false;
}

void AskToBeActivated(QWidget* window, bool asked) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, !asked);
  if (QWindow* handle = window->windowHandle()) {
    handle->setProperty(kWithoutActivatingProperty, !asked);
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, !asked);
  }
}

class AwayWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  AwayWatch() {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AwayWatch::FocusMoved);
  }

  // Qt on X11 asks the desktop to activate a modal window as it maps it,
  // and hears its own request as the activation: it would hold the window
  // active though the keyboard stayed with the other program (and ask no
  // attention for it). A window shown quietly does not hear it.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (quiet_.empty() || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const X11ClientMessage*>(message);
    if ((event->response_type & 0x7F) != kX11ClientMessage || event->format != 32 ||
        event->data32[0] != kFromAnApplication) {
      return false;
    }
    for (const QPointer<QWidget>& window : quiet_) {
      if (window != nullptr && window->internalWinId() == event->window) return true;
    }
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (IsProgramWindow(window) && Away() && AnotherWindowShown(window)) ShowQuietly(window);
    return false;
  }

 private:
  bool Away() const { return left_.isValid() && left_.elapsed() >= kAwayMs; }

  void FocusMoved(QWindow* focus) {
    // A window shown quietly that Qt is told is active (a platform that
    // activates every window it shows) is not the user coming back.
    for (const QPointer<QWidget>& window : quiet_) {
      if (window != nullptr && window->windowHandle() == focus) return;
    }
    if (HeldByTheProgram(focus)) {
      held_once_ = true;
      left_.invalidate();
      GiveTheKeyboardBack();  // the user came back
    } else if (held_once_ && !left_.isValid()) {
      left_.start();
    }
  }

  // Before the desktop maps it: the show event comes first.
  void ShowQuietly(QWidget* window) {
    window->winId();  // its platform window, which carries the hints
    AskToBeActivated(window, false);
    quiet_.emplace_back(window);
    QTimer::singleShot(kRefusedMs, window, [this, window] {
      std::erase(quiet_, QPointer<QWidget>(window));
      TakesTheKeyboardAgain(window);
    });
  }

  void GiveTheKeyboardBack() {
    for (const QPointer<QWidget>& window : quiet_) {
      if (window != nullptr) TakesTheKeyboardAgain(window);
    }
    quiet_.clear();
  }

  // A window shown quietly takes the keyboard again where the user gives
  // it; one the user has not come back to yet asks for attention.
  void TakesTheKeyboardAgain(QWidget* window) {
    AskToBeActivated(window, true);
    if (left_.isValid() && window->isVisible()) QApplication::alert(window);
  }

  QElapsedTimer left_;  // since the keyboard left the program's windows
  bool held_once_ = false;
  std::vector<QPointer<QWidget>> quiet_;
};

}  // namespace

void ShowWindowsQuietlyWhileAway() {
  static bool installed = false;
  if (installed || qApp == nullptr) return;
  installed = true;
  auto* watch = new AwayWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
  qApp->installNativeEventFilter(watch);
}

}  // namespace tenvik::program
