#include "services/windows/desktop_focus.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "services/windows/program_windows.h"

namespace tenvik::program {

namespace {

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The window the window manager holds active (none: XCB_WINDOW_NONE);
// nothing where no window manager keeps the property.
std::optional<xcb_window_t> ActiveByTheWindowManager(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_atom_t active_atom = AtomNamed(connection, "_NET_ACTIVE_WINDOW");
  if (active_atom == XCB_ATOM_NONE) return std::nullopt;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, root, active_atom, XCB_ATOM_WINDOW, 0, 1);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  std::optional<xcb_window_t> active;
  if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
    xcb_window_t named = XCB_WINDOW_NONE;
    if (xcb_get_property_value_length(reply) >= 4) {
      std::memcpy(&named, xcb_get_property_value(reply), sizeof named);
    }
    active = named;
  }
  std::free(reply);
  return active;
}

// `window` or a window above it, below the root, is one `is` names.
template <class Is>
bool ThisOrAbove(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, const Is& is) {
  while (window != XCB_WINDOW_NONE && window != root) {
    if (is(window)) return true;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr) return false;
    window = tree->parent;
    std::free(tree);
  }
  return false;
}

// `window` or a window above it, up to the root, is one of the program's.
bool InProgramWindow(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
  return ThisOrAbove(connection, window, root,
                     [](xcb_window_t each) { return WidgetOfWindowId(each) != nullptr; });
}

// `window` or a window above it, below the root, is a client's window the
// window manager manages (it carries WM_STATE): a program's own window, not
// a frame or another window of the window manager's.
bool InManagedWindow(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
  const xcb_atom_t state = AtomNamed(connection, "WM_STATE");
  if (state == XCB_ATOM_NONE) return false;
  return ThisOrAbove(connection, window, root, [&](xcb_window_t each) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, each, state, state, 0, 1), nullptr);
    const bool managed = reply != nullptr && reply->type == state;
    std::free(reply);
    return managed;
  });
}

xcb_connection_t* X11Connection() {
  auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  return screen != nullptr ? screen->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// A window manager stands and says it takes _NET_ACTIVE_WINDOW requests.
bool DesktopTakesActivationRequests(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t active) {
  const xcb_atom_t supported = AtomNamed(connection, "_NET_SUPPORTED");
  if (supported == XCB_ATOM_NONE) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr);
  bool takes = false;
  if (reply != nullptr && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !takes; ++i) takes = atoms[i] == active;
  }
  std::free(reply);
  return takes;
}

}  // namespace

void AskTheDesktopToActivate(WId window, WId active_now) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window == 0) return;
  const xcb_window_t root = RootOf(connection);
  const xcb_atom_t active = AtomNamed(connection, "_NET_ACTIVE_WINDOW");
  if (root == XCB_WINDOW_NONE || active == XCB_ATOM_NONE ||
      !DesktopTakesActivationRequests(connection, root, active)) {
    return;
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window);
  message.type = active;
  message.data.data32[0] = 1;                 // from an application
  message.data.data32[1] = XCB_CURRENT_TIME;  // no user's action of its own
  message.data.data32[2] = static_cast<xcb_window_t>(active_now);
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

bool KeyboardWithAnotherProgram() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const xcb_window_t root = RootOf(connection);
  if (root == XCB_WINDOW_NONE) return false;
  xcb_get_input_focus_reply_t* focus =
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (focus == nullptr) return false;
  const xcb_window_t holder = focus->focus;
  std::free(focus);
  if (holder == XCB_WINDOW_NONE || holder == XCB_INPUT_FOCUS_POINTER_ROOT || holder == root) return false;
  if (InProgramWindow(connection, holder, root)) return false;
  // Another program's own window has it: the window manager gave it there
  // (a click, Alt+Tab) and names it only once told it got it, a moment
  // later, naming the program's window that had it until then.
  if (InManagedWindow(connection, holder, root)) return true;
  // A window of the window manager's has it (it may hold the keyboard in a
  // frame of its own for a moment): it decides, where it names its active
  // window; a window of the program that just went, named a moment longer,
  // counts as none.
  if (const std::optional<xcb_window_t> active = ActiveByTheWindowManager(connection, root)) {
    return *active != XCB_WINDOW_NONE && !InProgramWindow(connection, *active, root);
  }
  return true;
}

}  // namespace tenvik::program
