/*
 * Maps platform window handles and ids back to top-level widgets by scanning QApplication's
 * top-level widgets, and sets popups and tool tips apart from the program's windows.
 */
#include "services/windows/program_windows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace tenvik::program {

QWidget* WidgetOfWindow(const QWindow* window) {
  if (window == nullptr) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == window) return top;
  }
  return nullptr;
}

QWidget* WidgetOfWindowId(WId id) {
  // An id of zero names no native window, so it matches nothing, not even a widget whose native
  // window is not yet created.
  if (id == 0) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->internalWinId() == id) return top;
  }
  return nullptr;
}

bool IsProgramWindow(const QWidget* widget) {
  return widget != nullptr && widget->isWindow() && widget->windowType() != Qt::Popup &&
         widget->windowType() != Qt::ToolTip;
}

QWidget* ShownProgramWindow(const QWindow* window) {
  QWidget* widget = WidgetOfWindow(window);
  return widget != nullptr && widget->isVisible() && IsProgramWindow(widget) ? widget : nullptr;
}

QWidget* OwnerWindowOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  // A widget with no platform window yet has no handle, and so no owner.
  return handle != nullptr ? WidgetOfWindow(handle->transientParent()) : nullptr;
}

}  // namespace tenvik::program
