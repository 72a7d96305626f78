#pragma once
// Keeps the file dialog's status queries off file systems that may not
// answer (services/files/path_place.h). Qt's dialog asks, on the window's
// thread, the status of every path typed into its name box (to complete
// it, to select it in the list, to set its button) and of each folder it
// enters: a FUSE or network mount whose daemon or server hangs would stop
// the whole window until it answers. So the dialog's own handlers of the
// name box, of the list's selection and of every way into a folder run
// only while what they would look at lies on local file systems. Beyond:
// - what is typed is not completed nor looked up, and Select takes it as
//   typed (FarAnswer), a name without extension given the default one; a
//   path that names a folder there (by its spelling, or a mount point) is
//   refused with a message, as the dialog cannot show one without asking;
// - such a folder is not entered: a message says why, the dialog stays.
// The entries of a local folder are read on Qt's own thread, which a mount
// among them may hold: the dialog's file model outlives the dialog until
// that thread is free (model_parking.h).
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QCompleter;
class QFileDialog;
class QLineEdit;
class QUrl;

namespace tenvik::program {

class NotLocalGuard : public QObject {
  Q_OBJECT

 public:
  explicit NotLocalGuard(QFileDialog* dialog);

  // What Select takes where any of it lies on a file system that may not
  // answer: its paths, or none after a message refused it. Nothing where
  // all of it is local: the dialog's own accept decides then.
  std::optional<QStringList> FarAnswer();

 private slots:
  void GoToUrl(const QUrl& url);

 private:
  // Disconnects the dialog's handler `qt_slot` from `sender`; true when it
  // was connected, so that a handler of this guard may stand in for it.
  bool TakeOver(QObject* sender, const char* qt_slot);
  template <typename... Arguments>
  void Call(const char* qt_slot, Arguments... arguments) {
    QMetaObject::invokeMethod(dialog_, qt_slot, Qt::DirectConnection, arguments...);
  }
  QString Folder() const;
  QStringList SelectedPaths() const;
  static bool AllLocal(const QStringList& paths);
  // Runs the dialog's handler while what is typed and what is selected
  // lie on local file systems; else keeps Select usable without it.
  void Handle(const std::function<void()>& qt_handler);
  void Typed();
  // Enters `folder` through the dialog's handler, or refuses it.
  void Enter(const QString& folder, const std::function<void()>& qt_handler);
  void RefuseFolder(const QString& folder, const QByteArray& type);

  QFileDialog* dialog_;
  QLineEdit* name_box_ = nullptr;
  QPointer<QCompleter> completer_;
};

}  // namespace tenvik::program
