// What the results window and the undo window ask of the main window: its
// bar and the error log shown in the editor ("View error log", also the
// Tools menu's); the borrowed popup menu is in popup_menus.cpp.
#include <QFile>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/general/file_presence.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

void MainWindow::M_ToolsDisplayLog_Click() {
  RunTrapped({"frmMain", "M_ToolsDisplayLog_Click", "", true}, [&] {
    const QString crlf = QStringLiteral("\r\n");
    const QString title = QStringLiteral("Error log not available");
    // Saying there is no log would tell the user there were no errors.
    if (const FolderProblem& problem = app_.dataFolderProblem(); problem.exists()) {
      ShowMessage(this,
                  QStringLiteral("The error log cannot be written in the folder") + crlf + crlf +
                      problem.folder + crlf + problem.reason,
                  title, kIconWarning);
      return;
    }
    const QString log = QFile::decodeName(ErrorLogPath());
    const QString failure = app_.errors().LogFailure();
    if (!failure.isEmpty() && !IsFilePresent(log)) {
      ShowMessage(this, QStringLiteral("The error log cannot be written:") + crlf + crlf + failure,
                  title, kIconWarning);
      return;
    }
    if (!IsFilePresent(log)) {
      ShowMessage(this, QStringLiteral("There is currently no error log available"),
                  QStringLiteral("No Errors"), kIconInformation);
      return;
    }
    OpenInEditor(log);
    ui.txtError->hide();
  });
}

}  // namespace tenvik::program
