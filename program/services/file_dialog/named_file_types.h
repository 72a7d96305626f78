#pragma once
// The file dialog's types and icons, named by each file's name alone. Qt's
// own provider reads a file's first bytes to tell its type where the name
// does not settle it, and the dialog asks on the GUI thread for every file
// it lists and every path typed into its name box: a file whose read never
// ends (/proc/kmsg, a pipe nobody writes, a file another program holds
// under a lease) would stop the window for good. A dialog only draws
// files, so it never opens one. This covers opening only: the status
// queries the dialog makes of paths on a FUSE or network mount that does
// not answer are kept off the GUI thread by SilenceGuard, and an entry that
// did not answer is shown by the folder that stands in for it
// (unanswered_entry.h).
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace tenvik::program {

class NamedFileTypes : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  // The type the name gives, or the kind of a special file (a pipe, a
  // device, a socket), which a status call tells without opening it.
  QMimeType NamedType(const QFileInfo& info) const;

  QMimeDatabase types_;
};

}  // namespace tenvik::program
