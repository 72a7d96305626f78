/*
 * Keeps the handled mouse event's position in file-scope state; PointerEventScope sets it and its
 * destructor restores the previous one, so nested scopes unwind to the enclosing event's position.
 */
#include "services/windows/pointer_position.h"

#include <QCursor>

namespace tenvik::program {

namespace {
bool g_in_event = false;
QPoint g_event_position;
}  // namespace

QPoint PointerPosition() { return g_in_event ? g_event_position : QCursor::pos(); }

PointerEventScope::PointerEventScope(QPoint global)
    : had_previous_(g_in_event), previous_(g_event_position) {
  g_in_event = true;
  g_event_position = global;
}

PointerEventScope::~PointerEventScope() {
  g_in_event = had_previous_;
  g_event_position = previous_;
}

}  // namespace tenvik::program
