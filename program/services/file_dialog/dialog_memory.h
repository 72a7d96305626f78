#pragma once
// What Qt's file dialog remembers between its uses: its last folder, which
// a new dialog enters as it is made, the folders of its look-in box, the
// places of its side bar and how it shows the files. Qt keeps that in the
// per-user settings every Qt program shares ("QtProject", group
// "FileDialog"), read as a dialog is made and written as it goes. This
// program's dialogs keep theirs under its own name instead (DialogMemoryFile):
// while a dialog is made and while it goes (DialogMemoryInUse), and only
// then, the process's per-user settings folder is the program's own, so no
// other program's are touched and nothing else of the process is sent there
// while the dialog is shown.
//
// A new dialog asks the status of its last folder and of each place of its
// side bar on the window's thread: its last folder becomes the one it is
// to show, and places on file systems that do not answer now are left out
// of it, and put back once it has gone.
#include <QList>
#include <QString>
#include <utility>

class QFileDialog;

namespace tenvik::program {

class DialogMemory {
 public:
  // `start_folder`: the folder the dialog is to show (one that answered).
  explicit DialogMemory(const QString& start_folder);
  // After the dialog has gone: what was left out put back.
  ~DialogMemory();
  DialogMemory(const DialogMemory&) = delete;
  DialogMemory& operator=(const DialogMemory&) = delete;

 private:
  // The side bar's places left out for this dialog, each with where it stood.
  QList<std::pair<qsizetype, QString>> left_out_;
};

// The file that holds what the program's dialogs remember.
QString DialogMemoryFile();

// While one lives, Qt's per-user settings are read and written in the
// program's own folder: made around a dialog's making and its deletion,
// which read and write them, it puts the folder back on every way out.
class DialogMemoryInUse {
 public:
  DialogMemoryInUse();
  ~DialogMemoryInUse();
  DialogMemoryInUse(const DialogMemoryInUse&) = delete;
  DialogMemoryInUse& operator=(const DialogMemoryInUse&) = delete;
};

// Lets the next dialog of the program start where it is told to: Qt makes
// every new dialog enter the last folder any dialog showed, before anyone
// can say otherwise. Called on a dialog that is done with.
void ForgetLastFolder(QFileDialog* dialog);

}  // namespace tenvik::program
