#pragma once
// The file dialog's Back and Forward (its buttons, Alt+Left and the Back key
// in its lists) through the folders it showed, each entered only once its
// file systems answered: Qt's own history enters a folder it showed before
// at once, and watching it for changes asks its file system on the
// window's thread, which waits for as long as a FUSE or network mount that
// stopped does. So the dialog's Back and Forward are this history's, which
// keeps the folders shown in Qt's order (one entered anew drops those
// after the current one) and enters each through the caller's check.
#include <QObject>
#include <QStringList>
#include <functional>

class QFileDialog;
class QToolButton;

namespace tenvik::program {

class FolderHistory : public QObject {
  Q_OBJECT

 public:
  // Runs `go` once `folder`'s file systems answered, else refuses it.
  using Enter = std::function<void(const QString& folder, const std::function<void()>& go)>;

  FolderHistory(QFileDialog* dialog, Enter enter);

  void Back() { Move(-1); }
  void Forward() { Move(+1); }

 private:
  void Shown(const QString& folder);
  void Move(int by);
  void FollowButtons();

  QFileDialog* dialog_;
  Enter enter_;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QStringList shown_;
  qsizetype at_ = -1;
  bool moving_ = false;
};

}  // namespace tenvik::program
