/*
 * Keeps this history's own list of the folders the dialog showed and moves through it for Back and
 * Forward. Shown follows the model's root path and adds each new folder after the current one:
 * with shown_ [A, B, C] and at_ 1, showing D drops C, appends D and sets at_ to 2. Move passes the
 * target to the caller's Enter check, and only its go callback sets the dialog's folder.
 * FollowButtons enables each button by where at_ stands.
 */
#include "services/file_dialog/folder_history.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QToolButton>

#include "services/file_dialog/private_hooks.h"

namespace tenvik::program {

FolderHistory::FolderHistory(QFileDialog* dialog, Enter enter)
    : QObject(dialog), dialog_(dialog), enter_(std::move(enter)) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (model == nullptr) return;
  // After Qt's own handler, which sets the buttons by its history.
  connect(model, &QFileSystemModel::rootPathChanged, this, &FolderHistory::Shown);
  back_ = dialog->findChild<QToolButton*>(QStringLiteral("backButton"));
  forward_ = dialog->findChild<QToolButton*>(QStringLiteral("forwardButton"));
  if (back_ != nullptr && TakeOverPrivateSlot(back_, dialog, SLOT(_q_navigateBackward()))) {
    connect(back_, &QToolButton::clicked, this, &FolderHistory::Back);
  }
  if (forward_ != nullptr && TakeOverPrivateSlot(forward_, dialog, SLOT(_q_navigateForward()))) {
    connect(forward_, &QToolButton::clicked, this, &FolderHistory::Forward);
  }
  Shown(model->rootPath());
}

void FolderHistory::Shown(const QString& folder) {
  // A folder equal to the current one, or one reached while moving_ is set, leaves the list as it
  // is; only the buttons are refreshed.
  if (!moving_ && (at_ < 0 || shown_[at_] != folder)) {
    shown_.erase(shown_.begin() + (at_ + 1), shown_.end());
    shown_.append(folder);
    at_ = shown_.size() - 1;
  }
  FollowButtons();
}

void FolderHistory::Move(int by) {
  const qsizetype to = at_ + by;
  if (to < 0 || to >= shown_.size()) return;
  const QString folder = shown_[to];
  enter_(folder, [&] {
    // setDirectory reaches Shown at once through rootPathChanged, so moving_ keeps that call from
    // cutting the entries after the target.
    moving_ = true;
    at_ = to;
    dialog_->setDirectory(folder);
    moving_ = false;
    FollowButtons();
  });
}

void FolderHistory::FollowButtons() {
  if (back_ != nullptr) back_->setEnabled(at_ > 0);
  if (forward_ != nullptr) forward_->setEnabled(at_ + 1 < shown_.size());
}

}  // namespace tenvik::program
