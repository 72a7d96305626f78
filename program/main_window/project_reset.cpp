// Tools, "Reset all parameters": the window back to its starting state for
// a new piece of work. The two lists are emptied, the text inputs of the
// find-and-replace tab and of the list files cleared, and the options set
// to their design values; each change runs its control's own handler, so
// everything that follows a control follows it here too. The folder
// listing, the path and pattern fields, "Include sub-directories",
// " Use ^ chars", undo, the tab and the splitters stay as they are.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

void MainWindow::ConnectProjectReset() {
  AddMenuCommand(QStringLiteral("M_ToolsProjectClear"), [this] { M_ToolsProjectClear_Click(); });
}

void MainWindow::M_ToolsProjectClear_Click() {
  RunTrapped({"frmMain", "M_ToolsProjectClear_Click"}, [&] {
    if (!AskYesNo(QStringLiteral("Are you sure you want to default all current options values ?"),
                  QStringLiteral("Default options"))) {
      return;
    }
    clear_current_project();
  });
}

void MainWindow::clear_current_project() {
  RunTrapped({"frmMain", "clear_current_project"}, [&] {
    Engine& engine = app_.engine();
    engine.Clear(ScanList);
    VL_File->SetCount(0);
    VL_File->Refresh();
    VL_File->SetAll();
    GetTotalSize(ScanList, m_flags, Panel(QStringLiteral("TOT")));
    GetSelectionSize(ScanList, m_flags, Panel(QStringLiteral("TOTSEL")));

    engine.Clear(StringPairList);
    VL_String->SetCount(0);
    VL_String->Refresh();
    VL_String->SetAll();

    ui.txtStringFind->clear();
    ui.txtStringReplace->clear();
    for (QPlainTextEdit* box : {ui.txtBlockFind, ui.txtBlockReplace, ui.txtTagStart, ui.txtTagEnd}) {
      box->clear();
    }
    ui.TxtSeqKeyword->clear();

    QAction* io_files = MenuItem(QStringLiteral("M_ToolsIOFiles"));
    if (io_files != nullptr && io_files->isChecked()) {
      io_files->setChecked(false);
      const Qt::WindowStates state = windowState();
      const bool normal =
          !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
      if (!normal) setWindowState(Qt::WindowNoState);
      set_IOFiles_access(false);
      if (!normal) setWindowState(state);
    }

    ui.chkFileOutput->setChecked(false);
    ui.chkCheckBinary->setChecked(false);
    ui.chkBlockUseTags->setChecked(false);
    ui.chkBlockKeepTag->setChecked(true);
    for (QCheckBox* option : {ui.chkCase, ui.chkWord, ui.chkPrompt, ui.chkNumber, ui.ChkReset,
                              ui.chkFileInput}) {
      option->setChecked(false);
    }
    for (QLineEdit* field : {ui.TxtSeqNb, ui.TxtIncrement, ui.txtFileOutput, ui.txtFileInput}) {
      field->clear();
    }
  });
}

}  // namespace tenvik::program
