// A replace the user stopped with Cancel. The engine answers 0 when the
// Cancel came between two files and -1 when it came inside one, and then
// empties its result lists; either way every file it changed before keeps
// its changes, whole, and, with Undo on, its safe copy in the undo list.
// The user is told the run was stopped, how many files it had changed (the
// undo list's entries: a file stopped between two string pairs is among
// them, though the result lists leave it out), and where to see and undo
// them.
#include "main_window/main_window.h"
#include "main_window/run_command.h"
#include "services/application.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

bool MainWindow::TellReplaceStopped(const RunCommand& command, int32_t result, bool undo,
                                    const QString& result_file) {
  const QString crlf = QStringLiteral("\r\n");
  const int changed = undo ? app_.engine().GetUndoList() : -1;
  QString text =
      QStringLiteral(
          "The %1 replacements were stopped: Cancel was pressed before the end of the run.")
          .arg(command.what) +
      crlf + crlf;
  if (!undo) {
    text += QStringLiteral("The files changed before the stop keep their changes.") + crlf +
            QStringLiteral("Undo was disabled: they cannot be restored.");
  } else if (changed == 0) {
    text += QStringLiteral("No file was changed.");
  } else {
    text +=
        (changed > 0
             ? QStringLiteral("%1 file(s) had already been changed: each keeps its changes, whole.")
                   .arg(changed)
             : QStringLiteral(
                   "The files changed before the stop keep their changes, each whole.")) +
        crlf + QStringLiteral("Undo last changes (File menu) lists them and can restore them.");
  }
  // What the run did is shown where the run left it.
  if (result != -1 && !result_file.isEmpty()) {
    text += crlf + crlf + QStringLiteral("The following file holds what the run did :") + crlf +
            crlf + result_file;
  } else if (result != -1) {
    text += crlf + crlf +
            QStringLiteral("The results window that follows lists the files the run completed.");
  } else if (undo && changed != 0) {
    MessageRequest request;
    request.message =
        text + crlf + crlf + QStringLiteral("Do you want to see them in Undo last changes now ?");
    request.title = QStringLiteral("Replacement stopped");
    request.icon = kIconWarning;
    request.buttons = kAnswerYes | kAnswerNo;
    request.focus = kAnswerYes;
    request.referenceForm = this;
    request.owner = this;
    return (DisplayMessage(request) & kAnswerYes) != 0;
  }
  ShowMessage(this, text, QStringLiteral("Replacement stopped"), kIconWarning);
  return false;
}

}  // namespace tenvik::program
