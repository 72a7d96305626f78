#pragma once
// Keeps the file dialog's status queries off file systems that do not
// answer. Qt's dialog asks, on the window's thread, the status of every
// path typed into its name box (to complete it, to select it in the list,
// to set its button) and of each folder it enters: a FUSE or network mount
// whose daemon or server hangs would stop the whole window until it
// answers. So the dialog's own handlers of the name box, of the list's
// selection, of the look-in box and of every way into a folder run only once
// the file systems of what they would look at have answered
// (services/files/answer_probe.h: at once for those that answer like a
// disk, within about a second for the others). Where one did not answer:
// - what is typed is not looked up, nor its folder read to complete it
//   (completer_gate.h), and Select takes it as
//   typed (TakenAsTyped); a name that may be a folder there (spelled as
//   one, the mount itself, or a name that would get the default extension)
//   is refused with a message that names the file system: the dialog cannot
//   tell without asking, and would make a file the user did not name; a
//   name typed beside it whose file system answered is taken as Qt takes
//   it (a folder entered);
// - such a folder is not entered: a message says which file system did not
//   answer, and the dialog stays where it was; its row, left selected in
//   the list, is let go of as a name typed is taken, which Qt's dialog
//   would otherwise set aside for the rows selected, asking each.
// The entries of a folder are read on Qt's own thread, which an entry that
// does not answer may hold (folder_filler.h shows them all the same); the
// dialog's file model outlives the dialog until that thread is free
// (model_parking.h).
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "services/file_dialog/private_hooks.h"
#include "services/files/answer_probe.h"

class QComboBox;
class QFileDialog;
class QLineEdit;
class QUrl;

namespace tenvik::program {

class FolderHistory;

class SilenceGuard : public QObject {
  Q_OBJECT

 public:
  explicit SilenceGuard(QFileDialog* dialog);

  // What Select takes where a file system on the way of what it would take
  // did not answer: its paths, or none after a message refused them.
  // Nothing where all answered: the dialog's own accept decides then.
  std::optional<QStringList> TakenAsTyped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void GoToUrl(const QUrl& url);

 private:
  // Disconnects the dialog's handler `qt_slot` from `sender`; true when it
  // was connected, so that a handler of this guard may stand in for it.
  bool TakeOver(QObject* sender, const char* qt_slot);
  template <typename... Arguments>
  void Call(const char* qt_slot, Arguments... arguments) {
    CallPrivateSlot(dialog_, qt_slot, arguments...);
  }
  // Enters `folder`, a name typed, and empties the name box: nothing for
  // Select to take.
  QStringList EnteredAsTyped(const QString& folder);
  // Clears the list's selection where a file system of a row selected did
  // not answer.
  void LetGoOfSilentRows();
  QString Folder() const;
  QString Typed() const;
  QStringList SelectedPaths() const;
  // The file system that did not answer among those Qt's handlers would
  // ask about `typed` paths and the folders of `selected` ones.
  static std::optional<Silence> SilenceAround(const QStringList& typed, const QStringList& selected);
  // Runs the dialog's handler once what is typed and what is selected
  // answered; else keeps Select usable without it. `typed_answered`: what
  // asking the names typed answered, where they were just asked.
  void Handle(const std::function<void()>& qt_handler, std::optional<bool> typed_answered = std::nullopt);
  void TextChanged();
  // Enters `folder` through the dialog's handler, or refuses it.
  void Enter(const QString& folder, const std::function<void()>& qt_handler);
  // Goes up a folder (the dialog's button, Backspace in a list).
  void EnterParent();
  // The look-in box lists the folders shown before as it opens, asking
  // each: those whose file systems do not answer now are left out.
  void KeepAnsweringHistory();
  void RefuseFolder(const QString& folder, const Silence& silence);
  void RefuseUnknownKind(const QString& path, const Silence& silence);

  QFileDialog* dialog_;
  QLineEdit* name_box_ = nullptr;
  QComboBox* look_in_ = nullptr;
  FolderHistory* history_ = nullptr;
};

}  // namespace tenvik::program
