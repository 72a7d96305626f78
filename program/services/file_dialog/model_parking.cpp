#include "services/file_dialog/model_parking.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>

namespace tenvik::program {

void DeleteWithoutWaiting(std::unique_ptr<QFileDialog> dialog) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (model == nullptr) return;
  model->setParent(nullptr);
  const QString root = model->rootPath();
  const QString last = root.isEmpty() || root == QStringLiteral(".") ? QDir::rootPath() : root;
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
  // Leaving the folder marks it unread; coming back reads it again.
  model->setRootPath(QString());
  model->setRootPath(last);
}

}  // namespace tenvik::program
