#include "services/general/program_launcher.h"

#include <QDesktopServices>
#include <QProcess>

namespace tenvik::program {

namespace {
ProgramLauncher g_real;
ProgramLauncher* g_current = &g_real;
}  // namespace

bool ProgramLauncher::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool ProgramLauncher::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

ProgramLauncher& Launcher() { return *g_current; }

void SetLauncher(ProgramLauncher* launcher) { g_current = launcher != nullptr ? launcher : &g_real; }

}  // namespace tenvik::program
