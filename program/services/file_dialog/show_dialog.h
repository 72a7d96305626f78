#pragma once
// The one dialog that asks for a file name, to read or to write: a
// non-native QFileDialog centred over its owner, with the caller's button
// captions, filters, default extension and start folder. It is always an
// "open" dialog: a name that does not exist yet is accepted and an
// existing file is not asked about, unless the flags say otherwise. A name
// typed in a folder that does not exist is refused with a message and the
// dialog stays open.
#include <QString>
#include <QStringList>

class QWidget;

namespace tenvik::program {

// The open-file flags the windows pass, as this dialog reads them.
enum FileDialogFlag : int {
  kDialogOverwritePrompt = 0x2,     // ask before an existing file is named
  kDialogHideReadOnly = 0x4,        // there is no read-only box to hide
  kDialogAllowMultiSelect = 0x200,  // several existing files
  kDialogFileMustExist = 0x1000,
};

struct FileDialogRequest {
  int flags = kDialogHideReadOnly;
  int filterIndex = 1;  // 1 = the first pair
  // The longest answer in bytes, less one; 0 means 260000.
  int bufferSize = 4096;
  // Pairs of a description and its patterns, each part ended by "|":
  // "Block files (*.bck)|*.bck|All files (*.*)|*.*|".
  QString filter;
  QString startFolder;
  QString defaultExtension;  // without its dot
  QString title;
  QString okCaption = QStringLiteral("Select");
  QString cancelCaption = QStringLiteral("Cancel");
  QWidget* owner = nullptr;  // none: the call does nothing
};

// Shows the dialog. One file chosen: `file` receives its path and `folder`
// its folder ending in "/", and `files` (when given) the path as well.
// Several files chosen: only `files` (when given) receives their paths.
// Cancel, a failure or an answer longer than the buffer leave every output
// as it was. True when an output received a file.
bool ShowDialog(const FileDialogRequest& request, QString& file, QString& folder,
                QStringList* files = nullptr);

// The filter as the dialog shows it: "A (*.x)|*.x|" becomes "A (*.x)" and
// "*.*" becomes "*".
QStringList DialogNameFilters(const QString& filter);

}  // namespace tenvik::program
