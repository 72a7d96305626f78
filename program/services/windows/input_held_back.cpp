/*
 * Holds back user input while an InputHeldBack object lives: its application-wide filter swallows
 * each mouse button, key, shortcut, wheel and context-menu event, keeps a clone with its receiver,
 * and posts the clones again when the object is destroyed. FramesOverWindows is a separate count
 * of the frames standing now.
 */
#include "services/windows/input_held_back.h"

#include <QCoreApplication>
#include <QEvent>

namespace tenvik::program {

namespace {
int g_frames_over_windows = 0;
}  // namespace

void FramesOverWindows::Entered() { ++g_frames_over_windows; }
void FramesOverWindows::Left() { --g_frames_over_windows; }
bool FramesOverWindows::Standing() { return g_frames_over_windows > 0; }

InputHeldBack::InputHeldBack() { QCoreApplication::instance()->installEventFilter(this); }

InputHeldBack::~InputHeldBack() {
  QCoreApplication::instance()->removeEventFilter(this);
  // The clones go back in arrival order, and postEvent takes ownership of each; receivers
  // destroyed meanwhile read null through QPointer and their events are dropped.
  for (Held& held : held_) {
    if (held.receiver) QCoreApplication::postEvent(held.receiver, held.event.release());
  }
}

bool InputHeldBack::IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool InputHeldBack::eventFilter(QObject* receiver, QEvent* event) {
  if (!IsUserInput(*event)) return false;
  held_.push_back(Held{receiver, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

}  // namespace tenvik::program
