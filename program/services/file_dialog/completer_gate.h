#pragma once
// The names the file dialog's completer offers, read only from folders
// whose file systems answer. To offer the names of the folder a typed path
// leads into, the completer has the dialog's file model read that folder,
// and the model then watches it for changes on the window's thread: on a
// FUSE or network mount that does not answer, that watch would hold the
// window until it answers. So the completer reads the file model through
// this gate, which lets a folder be read only once its file systems
// answered (services/files/answer_probe.h: at once for those that answer
// like a disk, within about a second for the others). The gate is put in
// place as the dialog is made and stays: the completer itself is never
// taken from the name box nor replaced, as its list of names may still be
// handed keys (a crash where it was).
#include <QIdentityProxyModel>

class QCompleter;
class QFileSystemModel;

namespace tenvik::program {

class CompleterGate : public QIdentityProxyModel {
  Q_OBJECT

 public:
  // Puts a gate between `completer` and `model`, the dialog's file model
  // it completes from.
  static void Install(QCompleter* completer, QFileSystemModel* model);

  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  explicit CompleterGate(QObject* parent);
  bool Answers(const QModelIndex& folder) const;
};

}  // namespace tenvik::program
