#pragma once
// The program's message box: every message and question of the program is
// shown by DisplayMessage in the window frmMsgBox, which sizes itself to its
// text and answers a set of bits.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tenvik::program {

// Answer bits, one per button, and the option check box.
enum MessageAnswer : int {
  kAnswerYes = 1,
  kAnswerNo = 2,
  kAnswerYesToAll = 4,
  kAnswerNoToAll = 8,
  kAnswerOk = 16,
  kAnswerCancel = 32,
  kAnswerOption = 64,
  // A notice without buttons that closed itself.
  kAnswerNotice = -1,
};

// Icons by number; any other number shows none.
enum MessageIcon : int {
  kIconNone = 0,
  kIconInformation = 1,
  kIconWarning = 2,
  kIconError = 4,
  kIconQuestion = 8,
  kIconLogo = 16,
};

struct MessageRequest {
  QString message;  // lines separated by CR LF
  QString title;
  int icon = kIconNone;
  // The answer bit of the button that gets the focus; -1 none.
  int focus = -1;
  // The buttons to show, as answer bits; none: a notice that closes itself
  // after five seconds.
  int buttons = 0;
  // The caption of the option check box; empty: no check box.
  QString choice;
  // The window the box is placed over (the active window when unset) and
  // the box's owner (none: no owner).
  QPointer<QWidget> referenceForm;
  QPointer<QWidget> owner;
  // Place the box at an edge of its reference window (or of the screen).
  bool top = false;
  bool bottom = false;
  bool left = false;
  bool right = false;
};

// Shows the box modally and answers its bits (0 when it never closed).
// Esc answers as Cancel, else as No (or No to all), else as the only button.
int DisplayMessage(const MessageRequest& request);

// A message with an OK button (focused), over and owned by `window`.
void ShowMessage(QWidget* window, const QString& text, const QString& title, int icon);

}  // namespace tenvik::program
