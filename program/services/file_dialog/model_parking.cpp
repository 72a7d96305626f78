#include "services/file_dialog/model_parking.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>

#include "services/file_dialog/dialog_memory.h"
#include "services/file_dialog/unanswered_entry.h"

namespace tenvik::program {

void DeleteWithoutWaiting(std::unique_ptr<QFileDialog> dialog) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (model == nullptr) return;
  // The last read asked of its thread: an empty folder of the program's own
  // that nothing else reads, or else the dialog's last folder (leaving it
  // marks it unread, coming back reads it again), which may be asked twice.
  const QString root = model->rootPath();
  QString last = UnansweredEntry();
  if (last.isEmpty()) last = root.isEmpty() || root == QStringLiteral(".") ? QDir::rootPath() : root;
  ForgetLastFolder(dialog.get());
  model->setParent(nullptr);
  dialog.reset();
  // Kept where nothing frees them as the program ends: one freed then
  // could wait for ever.
  static auto* parked = new QList<QFileSystemModel*>;
  parked->append(model);
  // Nothing more is asked of its thread than the last read.
  model->setOption(QFileSystemModel::DontWatchForChanges);
  QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [model, last](const QString& folder) {
    if (folder != last) return;
    parked->removeOne(model);
    model->deleteLater();
  });
  model->setRootPath(last);
}

}  // namespace tenvik::program
