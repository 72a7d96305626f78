#pragma once
// The user at an X11 desktop under a real window manager, for the tests of
// where the keyboard goes (scripts/with_window_manager.sh): keys typed,
// clicks and window switches made as the user makes them (xdotool), what
// the desktop shows read off it (xprop), and another program to go to, a
// process of its own. The desktop, not the test, decides who gets the keys.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGui/qwindowdefs.h>
#include <functional>

namespace tenvik::testing {

// What must come comes within this, however loaded the machine.
inline constexpr int kComesMs = 15000;

// The X11 window that has the keyboard, as the X server says.
WId KeyboardWindow();

// Keys pressed as xdotool names them ("Escape", "alt+Tab", "alt+F4").
void Keys(const QString& keys);
void Type(const QString& text);
// The user's switch to `window` as a pager or a task bar asks for it.
void SwitchTo(WId window);
// Moves `window`'s frame to `at` on the screen, as the user drags it.
void MoveTo(WId window, QPoint at);
// A click of the left button at `inside`, a point of `window` in its own
// coordinates (negative ones reach its title bar).
void ClickInto(WId window, QPoint inside);
// `window` lets the desktop give it the keyboard (ICCCM's input hint).
bool TakesTheKeyboard(WId window);
// The desktop marks `window` as asking for the user's attention.
bool AsksForAttention(WId window);

// Waits until `done`, letting the program's events run or not (a read
// that holds the window's thread lets none run).
bool WaitFor(const std::function<bool()>& done, bool events_run = true, int within_ms = kComesMs);
// `holds` stays true for `ms` while the program's events run; false as
// soon as it does not.
bool StaysSo(const std::function<bool()>& holds, int ms);

// The program the user goes to: a one-line text box, which takes the
// keyboard as it opens, as a program the user starts does.
class AnotherProgram {
 public:
  AnotherProgram() = default;
  AnotherProgram(const AnotherProgram&) = delete;
  AnotherProgram& operator=(const AnotherProgram&) = delete;
  ~AnotherProgram();

  bool Start();
  WId window();
  // What was typed into it so far.
  QString typed();

 private:
  void Read();

  QProcess process_;
  QString said_;
};

}  // namespace tenvik::testing
