#pragma once
// Every start of another program, and every file, folder or web page
// opened with the desktop's default application, goes through the current
// launcher: QProcess::startDetached (never a shell) and QDesktopServices;
// a file is shown in its folder by the desktop's file manager over D-Bus.
// Tests put a recording launcher in its place.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tenvik::program {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts `program` with `arguments`, each handed over as it stands.
  virtual bool StartDetached(const QString& program, const QStringList& arguments);
  virtual bool OpenUrl(const QUrl& url);
  // Asks the desktop's file manager to show the file `file` (a file URL)
  // selected in its folder (org.freedesktop.FileManager1 ShowItems on the
  // session bus); false when no file manager answers.
  virtual bool ShowItems(const QUrl& file);
};

// The file URL of a path given as bytes: every byte that is not plainly
// printable is percent-encoded, so a name that is not valid UTF-8 keeps
// its bytes.
QUrl FileUrl(const QByteArray& path);

// The current launcher.
ProgramLauncher& Launcher();
// Puts `launcher` in place; null brings the real one back.
void SetLauncher(ProgramLauncher* launcher);

}  // namespace tenvik::program
