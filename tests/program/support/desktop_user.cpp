/*
 * Acts as a user at an X11 desktop by running xdotool and xprop as child processes. Each child is
 * waited for up to kComesMs. AnotherProgram starts a helper binary and learns its window id, and
 * what was typed into it, from the lines it prints.
 */
#include "support/desktop_user.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <thread>

namespace tenvik::testing {

namespace {

// Only standard output is read and the exit code is ignored; a program that does not finish in
// time yields an empty string.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(kComesMs)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

// Empty or unparsable output gives 0, which is not a window.
WId KeyboardWindow() { return Run("xdotool", {"getwindowfocus"}).trimmed().toULongLong(); }

// xdotool waits 50 ms between keys.
void Keys(const QString& keys) { Run("xdotool", {"key", "--delay", "50", keys}); }

void Type(const QString& text) { Run("xdotool", {"type", "--delay", "50", text}); }

void SwitchTo(WId window) { Run("xdotool", {"windowactivate", "--sync", QString::number(window)}); }

void MoveTo(WId window, QPoint at) {
  Run("xdotool", {"windowmove", "--sync", QString::number(window), QString::number(at.x()), QString::number(at.y())});
}

void ClickInto(WId window, QPoint inside) {
  Run("xdotool", {"mousemove", "--window", QString::number(window), QString::number(inside.x()),
                  QString::number(inside.y()), "click", "1"});
}

// Matches xprop's human-readable text, not the raw hint bits.
bool TakesTheKeyboard(WId window) {
  return Run("xprop", {"-id", QString::number(window), "WM_HINTS"})
      .contains("Client accepts input or input focus: True");
}

bool AsksForAttention(WId window) {
  const QString state = Run("xprop", {"-id", QString::number(window), "_NET_WM_STATE", "WM_HINTS"});
  return state.contains("_NET_WM_STATE_DEMANDS_ATTENTION") || state.contains("urgent", Qt::CaseInsensitive);
}

// Polls every 20 ms, with events run by qWait or the thread just sleeping; false once the deadline
// passes with `done` still false.
bool WaitFor(const std::function<bool()>& done, bool events_run, int within_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(within_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (events_run) {
      QTest::qWait(20);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return true;
}

// Checks every 50 ms and once more at the end, so the condition must hold after the full time too.
bool StaysSo(const std::function<bool()>& holds, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (!holds()) return false;
    QTest::qWait(50);
  }
  return holds();
}

// Asks the helper to end, and kills it if it has not ended within kComesMs.
AnotherProgram::~AnotherProgram() {
  process_.terminate();
  if (!process_.waitForFinished(kComesMs)) process_.kill();
}

bool AnotherProgram::Start() {
  process_.start(QCoreApplication::applicationDirPath() + "/another_program", {});
  // Started is not enough: the helper counts as ready only once it has printed its window id.
  // Events are not run meanwhile.
  return process_.waitForStarted(kComesMs) && WaitFor([this] { return window() != 0; }, false);
}

WId AnotherProgram::window() {
  Read();
  const qsizetype at = said_.indexOf("window ");
  // Takes the first "window " line, 7 characters long, up to its line end; 0 until the helper
  // prints one.
  return at < 0 ? 0 : said_.mid(at + 7).section('\n', 0, 0).toULongLong();
}

QString AnotherProgram::typed() {
  Read();
  const qsizetype at = said_.lastIndexOf("typed ");
  // The last "typed " line, so the newest report wins.
  return at < 0 ? QString() : said_.mid(at + 6).section('\n', 0, 0);
}

void AnotherProgram::Read() {
  // Waits at most 10 ms for more output, and keeps everything the helper has printed in said_.
  if (process_.state() == QProcess::Running) process_.waitForReadyRead(10);
  said_ += QString::fromUtf8(process_.readAllStandardOutput());
}

}  // namespace tenvik::testing
