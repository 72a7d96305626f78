/*
 * Every launch goes through one process-wide pointer. It points at a built-in real launcher until
 * SetLauncher installs another, and passing null restores the real one.
 */
#include "services/general/program_launcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>

namespace tenvik::program {

namespace {
// A file manager that must first be started gets this long to answer.
constexpr int kFileManagerTimeoutMs = 5000;
ProgramLauncher g_real;
ProgramLauncher* g_current = &g_real;
}  // namespace

bool ProgramLauncher::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool ProgramLauncher::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool ProgramLauncher::ShowItems(const QUrl& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QString::fromLatin1(file.toEncoded())} << QString();
  // Blocks for at most five seconds. Only a true reply counts, so an error reply or a timeout
  // gives false.
  return bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QUrl FileUrl(const QByteArray& path) {
  // Slashes stay literal so the path keeps its folders. In StrictMode a malformed encoding gives
  // an invalid URL rather than a repaired one.
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

ProgramLauncher& Launcher() { return *g_current; }

void SetLauncher(ProgramLauncher* launcher) { g_current = launcher != nullptr ? launcher : &g_real; }

}  // namespace tenvik::program
