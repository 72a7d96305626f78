#pragma once
// Subclassing a window, the Qt way. A subclassed widget gets an event
// filter that hands each of its events to the handling object registered on
// it, calling the object's member by name (QMetaObject::invokeMethod):
//
//   Q_INVOKABLE bool WndProc(QWidget* window, QEvent* event);        // a list window
//   Q_INVOKABLE bool WndProcParent(QWidget* window, QEvent* event);  // a list's host
//
// The member answers true when it has answered the event itself, false to
// pass it on to the window's own handling (its previous procedure). A
// member may also pass the event on first and act afterwards (PassOn).
#include <QObject>

class QEvent;
class QWidget;

namespace tenvik::program {

enum class DispatchMember { WndProc, WndProcParent };

// Registers `handler` on `window` and routes its events to `member`. False
// for a null argument; true without a change when the window is already
// subclassed (the first registration stays in force).
bool SubClass(QWidget* window, QObject* handler, DispatchMember member);
// Removes the registration; false for a null window or one not subclassed.
bool UnSubClass(QWidget* window);
bool IsSubClassed(const QWidget* window);
// The handling object registered on `window`; null, with a logged record,
// when there is none.
QObject* GetObj(QWidget* window);
// Gives `event` to the window's own handling now, past its subclass; answers
// whether the window accepted it.
bool PassOn(QWidget* window, QEvent* event);

}  // namespace tenvik::program
