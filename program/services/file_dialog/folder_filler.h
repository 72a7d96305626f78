#pragma once
// Shows the entries of each folder the file dialog enters, also where Qt's
// own reading thread cannot. That thread reads a folder's entries and asks
// the status of each in turn, and hands them over only once it has a hundred
// or all of them: an entry that does not answer (the mount point of a FUSE
// daemon that hangs, a link into one) leaves the folder shown empty for as
// long, and every folder entered after it too, as the thread reads one at a
// time. So each folder entered is read again on a thread of this filler:
// only its names at first, and all of it where one of its entries leads to
// a file system that may not answer, or while Qt's thread is held. An entry
// whose file system did not answer in time stands in the list as a folder
// whose type says so (unanswered_entry.h); the others come with their
// status.
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>

class QFileDialog;
class QFileSystemModel;

namespace tenvik::program {

// The entries of a folder read off the window's thread, as Qt's file model
// takes them, and whether any of them did not answer.
struct FolderEntries {
  QList<QPair<QString, QFileInfo>> entries;
  bool held = false;  // an entry did not answer: Qt's thread waits in it
};

class FolderFiller : public QObject {
  Q_OBJECT

 public:
  // `filled` runs after entries were handed to the model.
  FolderFiller(QFileDialog* dialog, QFileSystemModel* model, std::function<void()> filled);

  // Reads `folder` on a thread of its own, all of it or only where needed.
  // Public for tests, which read without a dialog.
  static FolderEntries Read(const QString& folder, bool all);

 private:
  void Entered(const QString& folder);
  void Fill(const QString& folder, const FolderEntries& read);

  QFileSystemModel* model_;
  std::function<void()> filled_;
  // Folders Qt's thread was given while it waits in an entry that did not answer.
  QSet<QString> held_;
};

}  // namespace tenvik::program
