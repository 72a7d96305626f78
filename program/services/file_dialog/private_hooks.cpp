#include "services/file_dialog/private_hooks.h"

#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMutex>
#include <QSet>

namespace tenvik::program {

namespace {

// SLOT() and SIGNAL() put a digit before the signature.
const char* Signature(const char* coded) { return coded + 1; }

bool HasMethod(const QMetaObject* owner, const char* signature) {
  return owner->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

}  // namespace

QList<PrivateHook> PrivateHooks() {
  const QMetaObject* dialog = &QFileDialog::staticMetaObject;
  return {
      // What the dialog does as the name box changes, its list's selection
      // changes and a folder is entered, each way.
      {dialog, "_q_autoCompleteFileName(QString)"},
      {dialog, "_q_updateOkButton()"},
      {dialog, "_q_selectionChanged()"},
      {dialog, "_q_currentChanged(QModelIndex)"},
      {dialog, "_q_enterDirectory(QModelIndex)"},
      {dialog, "_q_goToDirectory(QString)"},
      {dialog, "_q_goToUrl(QUrl)"},
      {dialog, "_q_navigateToParent()"},
      {dialog, "_q_navigateBackward()"},
      {dialog, "_q_navigateForward()"},
      {dialog, "_q_goHome()"},
      // What the file model's reading thread hands over.
      {&QFileSystemModel::staticMetaObject, "_q_fileSystemChanged(QString,QList<std::pair<QString,QFileInfo>>)"},
      // The completer's names offered again once a folder was read.
      {&QCompleter::staticMetaObject, "_q_fileSystemModelDirectoryLoaded(QString)"},
  };
}

bool Resolves(const PrivateHook& hook) { return HasMethod(hook.owner, hook.signature); }

void TellUnreached(const QObject* object, const char* slot) {
  static QMutex mutex;
  static QSet<QByteArray> told;
  const QByteArray name = QByteArray(object->metaObject()->className()) + "::" + slot;
  QMutexLocker lock(&mutex);
  if (told.contains(name)) return;
  told.insert(name);
  qWarning("The file dialog could not reach Qt's private slot %s: this Qt's dialog asks file systems on the "
           "window's thread there.",
           name.constData());
}

bool TakeOverPrivateSlot(QObject* sender, QObject* receiver, const char* slot) {
  if (!HasMethod(receiver->metaObject(), Signature(slot))) {
    TellUnreached(receiver, Signature(slot));
    return false;
  }
  return QObject::disconnect(sender, nullptr, receiver, slot);
}

bool ConnectToPrivateSlot(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
  if (!HasMethod(receiver->metaObject(), Signature(slot))) {
    TellUnreached(receiver, Signature(slot));
    return false;
  }
  if (!HasMethod(sender->metaObject(), Signature(signal))) {
    TellUnreached(sender, Signature(signal));
    return false;
  }
  return bool(QObject::connect(sender, signal, receiver, slot));
}

}  // namespace tenvik::program
