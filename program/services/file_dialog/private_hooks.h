#pragma once
// Qt's file dialog, its file model and its completer hold the handlers this
// program's file dialog stands in for, or calls, as private slots reached
// by name (`_q_autoCompleteFileName`, `_q_fileSystemChanged`, ...). A Qt
// release that renames one would leave the dialog's own handler in place,
// asking file systems on the window's thread, or leave a folder unshown:
// every such name is listed here, a test checks each resolves in the Qt
// the program is built with, and a name that does not resolve as the
// program runs is logged, once, as a warning that names it.
#include <QList>
#include <QMetaObject>
#include <QObject>

namespace tenvik::program {

struct PrivateHook {
  const QMetaObject* owner;  // the class that holds it
  const char* signature;     // normalized: "_q_goToDirectory(QString)"
};

// Every private slot (and the private classes' signals) the file dialog's
// parts reach by name.
QList<PrivateHook> PrivateHooks();

// Whether `hook` resolves in the Qt in use.
bool Resolves(const PrivateHook& hook);

// Logs, once for each, that the private slot `slot` of `object`'s class
// could not be reached.
void TellUnreached(const QObject* object, const char* slot);

// Runs the private slot `name` of `object` at once. False, and logged,
// where it did not run.
template <typename... Arguments>
bool CallPrivateSlot(QObject* object, const char* name, Arguments... arguments) {
  const bool called = QMetaObject::invokeMethod(object, name, Qt::DirectConnection, arguments...);
  if (!called) TellUnreached(object, name);
  return called;
}

// Disconnects `receiver`'s private slot `slot` (SLOT()) from every signal
// of `sender`; true where it was connected, so that a handler of the
// caller may stand in for it. Logged where the slot does not exist.
bool TakeOverPrivateSlot(QObject* sender, QObject* receiver, const char* slot);

// Connects `signal` (SIGNAL()) of `sender` to the private slot `slot`
// (SLOT()) of `receiver`; logged where either does not exist.
bool ConnectToPrivateSlot(QObject* sender, const char* signal, QObject* receiver, const char* slot);

}  // namespace tenvik::program
