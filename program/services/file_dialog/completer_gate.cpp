#include "services/file_dialog/completer_gate.h"

#include <QCompleter>
#include <QFileSystemModel>
#include <QStringList>

#include "services/file_dialog/private_hooks.h"
#include "services/files/answer_probe.h"

namespace tenvik::program {

CompleterGate::CompleterGate(QObject* parent) : QIdentityProxyModel(parent) {}

void CompleterGate::Install(QCompleter* completer, QFileSystemModel* model) {
  auto* gate = new CompleterGate(completer);
  gate->setSourceModel(model);
  completer->setModel(gate);
  // What the completer sets for a file model of its own: names matched as
  // the system spells them.
  completer->setCompletionRole(QFileSystemModel::FileNameRole);
  completer->setCaseSensitivity(Qt::CaseSensitive);
  // And the names offered again once the folder they were missing from
  // has been read.
  ConnectToPrivateSlot(model, SIGNAL(directoryLoaded(QString)), completer,
                       SLOT(_q_fileSystemModelDirectoryLoaded(QString)));
}

bool CompleterGate::Answers(const QModelIndex& folder) const {
  const QString path = folder.data(QFileSystemModel::FilePathRole).toString();
  // The machine's drives (the root of the model) are read from the mount table.
  return path.isEmpty() || !SilenceOf(QStringList{path});
}

bool CompleterGate::canFetchMore(const QModelIndex& parent) const {
  return QIdentityProxyModel::canFetchMore(parent) && Answers(parent);
}

void CompleterGate::fetchMore(const QModelIndex& parent) {
  if (Answers(parent)) QIdentityProxyModel::fetchMore(parent);
}

}  // namespace tenvik::program
