#include "services/windows/shown_while_away.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "services/windows/desktop_focus.h"
#include "services/windows/program_windows.h"
#include "services/windows/x11_clock.h"

namespace tenvik::program {

namespace {

// Away once no window of the program has held the keyboard for this long.
constexpr int kAwayMs = 500;
// How long a window shown while away refuses the keyboard: the activation
// Qt asks for as it maps the window has reached the desktop by then.
constexpr int kRefusedMs = 500;

// The desktop's hint that a window shows without taking the keyboard.
constexpr const char* kWithoutActivatingProperty = "_q_showWithoutActivating";

// Qt's request that the desktop activate a window it maps (the source of
// a _NET_ACTIVE_WINDOW message: 1, an application).
constexpr uint32_t kFromAnApplication = 1;

// The program's window whose X11 window is `id`, shown or not.
const QWidget* ProgramWindowWithId(xcb_window_t id) {
  const QWidget* widget = WidgetOfWindowId(id);
  return IsProgramWindow(widget) ? widget : nullptr;
}

// The time stamp of an X11 event that carries one (input, crossing and
// property events), as the protocol lays it out.
std::optional<uint32_t> StampOf(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      return reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
    case XCB_PROPERTY_NOTIFY:
      return reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
    default:
      return std::nullopt;
  }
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
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
      connection_ = x11->connection();
      desktop_activation_ = AtomNamed(connection_, "_NET_ACTIVE_WINDOW");
    }
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (const std::optional<uint32_t> stamp = StampOf(event)) clock_.Heard(*stamp);
    switch (event->response_type & 0x7F) {
      case XCB_CLIENT_MESSAGE:
        return OwnActivationRequest(reinterpret_cast<const xcb_client_message_event_t*>(event));
      case XCB_FOCUS_OUT:
        KeyboardLostNatively(reinterpret_cast<const xcb_focus_out_event_t*>(event));
        return false;
      case XCB_FOCUS_IN:
        KeyboardHeldNatively(reinterpret_cast<const xcb_focus_in_event_t*>(event));
        return false;
      case XCB_PROPERTY_NOTIFY:
        DesktopActivationChanged(reinterpret_cast<const xcb_property_notify_event_t*>(event));
        return false;
      default:
        return false;
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (IsProgramWindow(window) && (Away() || WentElsewhere()) && AnotherWindowShown(window)) {
      ShowQuietly(window);
    }
    return false;
  }

 private:
  static xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
    if (connection == nullptr) return XCB_ATOM_NONE;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) atom = reply->atom;
    std::free(reply);
    return atom;
  }

  // The keyboard left the program's windows (Qt or X11 told the program),
  // counted from when the desktop moved it where the desktop told that.
  bool Away() const {
    if (!left_at_) return false;
    const int64_t left = desktop_left_at_ ? std::min(*left_at_, *desktop_left_at_) : *left_at_;
    return X11Clock::Now() - left >= kAwayMs;
  }

  // The desktop holds another program's window active now: the user went
  // there, however short a moment ago (a click there right after closing
  // a window of the program, while a run it started ends). Not before the
  // program held the keyboard once: at start the desktop may not have
  // handed it its first window yet.
  bool WentElsewhere() const { return held_once_ && KeyboardWithAnotherProgram(); }

  void Left(int64_t at) {
    if (held_once_ && !left_at_) left_at_ = at;
  }

  // The window the desktop holds active now (the root window's
  // _NET_ACTIVE_WINDOW); none where it names none or cannot be read.
  xcb_window_t DesktopActiveWindow(xcb_window_t root) const {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, root, desktop_activation_, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    xcb_window_t active = XCB_WINDOW_NONE;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
      std::memcpy(&active, xcb_get_property_value(reply), sizeof active);
    }
    std::free(reply);
    return active;
  }

  void FocusMoved(QWindow* focus) {
    // A window shown quietly that Qt is told is active (a platform that
    // activates every window it shows) is not the user coming back.
    for (const QPointer<QWidget>& window : quiet_) {
      if (window != nullptr && window->windowHandle() == focus) return;
    }
    // A popup of the program's (the names a chooser's completer offers, a
    // menu) holds the keyboard for the window it opened from.
    if (focus != nullptr && ShownProgramWindow(focus) == nullptr && WidgetOfWindow(focus) != nullptr) return;
    if (QWidget* came_to = ShownProgramWindow(focus)) {
      held_once_ = true;
      left_at_.reset();
      desktop_left_at_.reset();
      GiveTheKeyboardBack();  // the user came back
      MeetWhatCameMeanwhile(came_to);
    } else {
      Left(X11Clock::Now());
    }
  }

  // Qt on X11 asks the desktop to activate a modal window as it maps it,
  // and hears its own request as the activation: it would hold the window
  // active though the keyboard stayed with the other program (and ask no
  // attention for it). A window shown quietly does not hear it.
  bool OwnActivationRequest(const xcb_client_message_event_t* message) const {
    if (quiet_.empty() || message->format != 32 || message->data.data32[0] != kFromAnApplication) {
      return false;
    }
    for (const QPointer<QWidget>& window : quiet_) {
      if (window != nullptr && window->internalWinId() == message->window) return true;
    }
    return false;
  }

  // X11 tells a window's loss of the keyboard at once; Qt tells it 400 ms
  // later, for a window of its own may take it meanwhile. Heard here, the
  // loss counts from now, or from when the desktop says it happened. A
  // grab's, the window's own children's and the pointer's are no loss.
  void KeyboardLostNatively(const xcb_focus_out_event_t* event) {
    if (event->mode == XCB_NOTIFY_MODE_GRAB || event->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
        event->detail == XCB_NOTIFY_DETAIL_POINTER || ProgramWindowWithId(event->event) == nullptr) {
      return;
    }
    Left(X11Clock::Now());
  }

  // The keyboard came to a window of the program without Qt's focus moving
  // (the desktop gave it back to the window Qt still held active, after a
  // moment in a frame or a popup of its own): the user did not go away. A
  // grab's end and the window's own children are no coming back.
  void KeyboardHeldNatively(const xcb_focus_in_event_t* event) {
    if (event->mode == XCB_NOTIFY_MODE_GRAB || event->mode == XCB_NOTIFY_MODE_UNGRAB ||
        event->detail == XCB_NOTIFY_DETAIL_INFERIOR || event->detail == XCB_NOTIFY_DETAIL_POINTER ||
        ProgramWindowWithId(event->event) == nullptr) {
      return;
    }
    left_at_.reset();
  }

  // The desktop names the window it holds active as it moves the keyboard,
  // stamped with the moment it did: a loss heard late (the window's thread
  // was held, by a read from a share that stalls) counts from that moment,
  // not from when the program heard it. Some desktops name the window
  // before they move the keyboard, others after: what it names is read
  // as it is now, and the last change heard that names none of the
  // program's windows is when the keyboard left them (never earlier than
  // it did, where several changes are heard together).
  void DesktopActivationChanged(const xcb_property_notify_event_t* event) {
    if (desktop_activation_ == XCB_ATOM_NONE || event->atom != desktop_activation_) return;
    if (ProgramWindowWithId(DesktopActiveWindow(event->window)) != nullptr) {
      desktop_left_at_.reset();
      return;
    }
    desktop_left_at_ = clock_.LocalTime(event->time);
  }

  // Before the desktop maps it: the show event comes first.
  void ShowQuietly(QWidget* window) {
    window->winId();  // its platform window, which carries the hints
    AskToBeActivated(window, false);
    quiet_.emplace_back(window);
    unmet_.emplace_back(window);
    QTimer::singleShot(kRefusedMs, window, [this, window] {
      std::erase(quiet_, QPointer<QWidget>(window));
      TakesTheKeyboardAgain(window);
    });
  }

  // The user came back to `window`. A window shown meanwhile over it (the
  // undo window, which shuts its owner while it is up) takes the keyboard
  // from it, as a modal one does: a switch back by Alt+Tab reaches the
  // owner, the window that last had the keyboard, where the desktop has
  // never given the new one any.
  void MeetWhatCameMeanwhile(QWidget* window) {
    std::erase_if(unmet_, [window](const QPointer<QWidget>& shown) {
      return shown == nullptr || shown == window || !shown->isVisible();
    });
    for (const QPointer<QWidget>& shown : unmet_) {
      if (OwnerWindowOf(shown) == window && QApplication::activeModalWidget() == nullptr) {
        shown->activateWindow();
        return;
      }
    }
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
    if (left_at_ && window->isVisible()) QApplication::alert(window);
  }

  // Since when the program was told that none of its windows holds the
  // keyboard (X11Clock::Now).
  std::optional<int64_t> left_at_;
  // Since when the desktop has held none of them active, by its stamp.
  std::optional<int64_t> desktop_left_at_;
  bool held_once_ = false;
  std::vector<QPointer<QWidget>> quiet_;
  // Shown quietly, and not yet given the keyboard.
  std::vector<QPointer<QWidget>> unmet_;
  X11Clock clock_;
  xcb_connection_t* connection_ = nullptr;
  xcb_atom_t desktop_activation_ = XCB_ATOM_NONE;  // _NET_ACTIVE_WINDOW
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
