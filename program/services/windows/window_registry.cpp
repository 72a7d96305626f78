/*
 * Keeps a process-wide list of weak pointers to the program's windows, in the order they
 * registered. Every query prunes first, dropping entries that QPointer nulled when their widget
 * was destroyed, so callers only ever get live widgets. MakeProgramWindow names a window, turns on
 * the window services, sets its owner, registers it and hooks its Show events so that it stays on
 * screen. SetOwner works through the windows' native QWindow handles and creates those handles
 * first.
 */
#include "services/windows/window_registry.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "services/windows/accessible_windows.h"
#include "services/windows/activation_in_step.h"
#include "services/windows/event_hook.h"
#include "services/windows/free_place.h"
#include "services/windows/owner_activation.h"
#include "services/windows/reader_focus.h"
#include "services/windows/screen_area.h"
#include "services/windows/shown_while_away.h"

namespace tenvik::program {

namespace {

// The function-local static is built on first use. A QPointer turns null when its widget is
// destroyed but stays in the list until the next Prune.
std::vector<QPointer<QWidget>>& Loaded() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

void Prune() {
  auto& windows = Loaded();
  std::erase_if(windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
}

}  // namespace

void RegisterLoadedWindow(QWidget* window) {
  if (window == nullptr) return;
  Prune();
  for (const auto& w : Loaded()) {
    // A window registered twice keeps the position of its first registration.
    if (w == window) return;
  }
  Loaded().emplace_back(window);
}

QWidget* IsFormLoaded(const QString& name) {
  Prune();
  for (const auto& w : Loaded()) {
    // The Prune above guarantees that w is non-null here. The match ignores case, so "frmmsgbox"
    // finds a window named "frmMsgBox".
    if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
  }
  return nullptr;
}

QList<QWidget*> LoadedWindows() {
  Prune();
  QList<QWidget*> windows;
  for (const auto& w : Loaded()) windows << w.data();
  return windows;
}

void UnloadForm(QWidget* window) {
  if (window == nullptr) return;
  // indexOfMethod needs the normalized signature, so only an invokable Unload taking no arguments
  // counts. DirectConnection runs it before UnloadForm returns.
  if (window->metaObject()->indexOfMethod("Unload()") >= 0) {
    QMetaObject::invokeMethod(window, "Unload", Qt::DirectConnection);
  } else {
    window->close();
  }
}

void SetOwner(QWidget* window, QWidget* owner) {
  if (window == nullptr) return;
  window->winId();  // creates the native window so that it has a handle
  // windowHandle stays null until a native window exists, which is why winId is called first.
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) return;
  QWindow* owner_handle = nullptr;
  if (owner != nullptr) {
    // The transient parent must be a top-level handle, so an owner given as a child widget is
    // resolved to its window.
    QWidget* top = owner->window();
    top->winId();
    owner_handle = top->windowHandle();
  }
  // A null owner_handle clears any transient parent already set.
  handle->setTransientParent(owner_handle);
}

void MakeProgramWindow(QWidget* window, const QString& name, QWidget* owner) {
  window->setObjectName(name);
  ExposePlainWindowsAsWindows();
  TellReadersTheFocusOnce();
  KeepActivationInStep();
  ShowWindowsQuietlyWhileAway();
  HandTheKeyboardOverAsItHides(window);
  // With no owner, any transient parent set earlier is left in place; calling SetOwner would clear
  // it.
  if (owner != nullptr) SetOwner(window, owner);
  RegisterLoadedWindow(window);
  // However it was placed, it opens inside its screen's available area.
  HookEvents(window, [window](QEvent* event) {
    if (event->type() == QEvent::Show) KeepOnScreen(window);
    // Returning false lets the Show event go on to its normal handling. KeepOnScreen runs on every
    // show, not only the first.
    return false;
  });
  PlaceAgainWhenGrown(window);
}

}  // namespace tenvik::program
