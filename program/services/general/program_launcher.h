#pragma once
// Every start of another program, and every file, folder or web page
// opened with the desktop's default application, goes through the current
// launcher: QProcess::startDetached (never a shell) and QDesktopServices.
// Tests put a recording launcher in its place.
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
};

// The current launcher.
ProgramLauncher& Launcher();
// Puts `launcher` in place; null brings the real one back.
void SetLauncher(ProgramLauncher* launcher);

}  // namespace tenvik::program
