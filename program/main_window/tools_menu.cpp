// The Tools menu: the options window, the display preferences (the column
// flags taken back into "Columns", both file lists rebuilt and re-read),
// clearing the error log, the character table ("?" beside the
// control-character option opens it too), and copying a list's selection
// to the clipboard. "View error Log" is in review_owner.cpp, since the
// results window's button runs it as well.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QPushButton>

#include "dialogs/character_table_window.h"
#include "dialogs/display_options_window.h"
#include "dialogs/options_window.h"
#include "main_window/main_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/general/clipboard.h"
#include "services/general/column_setting.h"
#include "services/general/engine_items.h"
#include "services/general/program_values.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/pending_events.h"

namespace tenvik::program {

void MainWindow::ConnectToolsMenu() {
  AddMenuCommand(QStringLiteral("M_ToolsOptions"), [this] { M_ToolsOptions_Click(); });
  AddMenuCommand(QStringLiteral("M_ToolsDisplayOptions"), [this] { M_ToolsDisplayOptions_Click(); });
  AddMenuCommand(QStringLiteral("M_ToolsDisplayLog"), [this] { M_ToolsDisplayLog_Click(); });
  AddMenuCommand(QStringLiteral("M_ToolsClearLog"), [this] { M_ToolsClearLog_Click(); });
  AddMenuCommand(QStringLiteral("M_ToolsSpecialChars"), [this] { M_ToolsSpecialChars_Click(); });
  // A click on "?" leaves the focus in the text box the table writes into.
  ui.comControlHelp->setFocusPolicy(Qt::TabFocus);
  connect(ui.comControlHelp, &QPushButton::clicked, this, [this] { comControlHelp_Click(); });
}

void MainWindow::M_ToolsOptions_Click() {
  // The window stores the editor command itself when the user confirms.
  RunTrapped({"frmMain", "M_ToolsOptions_Click", "", true},
             [&] { OptionsWindow::ShowOptions(this); });
}

void MainWindow::M_ToolsDisplayOptions_Click() {
  RunTrapped({"frmMain", "M_ToolsDisplayOptions_Click", "", true}, [&] {
    ColumnFlags& flags = ProgramColumnFlags();
    // No cancel: however the window closes, the boxes as left come back.
    if (!DisplayOptionsWindow::Edit(this, flags)) return;
    SetRegistryValue(QStringLiteral("Columns"), ColumnsSettingText(flags));
    SetListCols(flags);
    SetFileCols(flags);
    // The engine fetches the file information the new columns show.
    for (VirtualListView* view : {VL_List, VL_File}) {
      if (view == nullptr) continue;
      app_.engine().Refresh(static_cast<ListId>(view->m_list_nbr), -1, flags);
      view->Refresh();
    }
    SetPanels(flags);
    m_flags = flags;
  });
}

void MainWindow::M_ToolsClearLog_Click() {
  RunTrapped({"frmMain", "M_ToolsClearLog_Click", "", true}, [&] {
    const QByteArray log = ErrorLogPath();
    struct stat info {};
    if (log.isEmpty() || ::lstat(log.constData(), &info) != 0) {
      ShowMessage(this, QStringLiteral("There is currently no error log file to clear."),
                  QStringLiteral("No Errors"), kIconInformation);
      return;
    }
    // Only the log file itself goes: anything else under its name (a
    // folder, a link to some other file) is left where it is.
    if (!S_ISREG(info.st_mode) || ::unlink(log.constData()) != 0) {
      ShowMessage(this, QStringLiteral("The error log file could not be deleted"),
                  QStringLiteral("Delete Error"), kIconError);
      return;
    }
    ShowMessage(this, QStringLiteral("The error log file has been deleted successfully."),
                QStringLiteral("Delete Successful"), kIconInformation);
    ui.txtError->hide();
  });
}

void MainWindow::M_ToolsSpecialChars_Click() {
  // The table inserts into the text box of this window that last had the
  // focus; a loaded table only comes to the front where it stands.
  RunTrapped({"frmMain", "M_ToolsSpecialChars_Click"},
             [&] { CharacterTableWindow::Display(this); });
}

void MainWindow::comControlHelp_Click() {
  RunTrapped({"frmMain", "comControlHelp_Click", "", true}, [&] { M_ToolsSpecialChars_Click(); });
}

void MainWindow::CopyToClipboard(VirtualListView* list) {
  RunTrapped({"frmMain", "CopyToClipboard", "", true}, [&] {
    if (list == nullptr) return;
    Engine& engine = app_.engine();
    const ListId id = static_cast<ListId>(list->m_list_nbr);
    const int32_t selected = engine.GetCount(id, 1);
    const int32_t count = engine.GetCount(id);
    QList<QByteArray> paths;
    for (int32_t item = 0; item < count && paths.size() < selected; ++item) {
      if (engine.GetState(id, item) == 1) paths << GetFullNameByItem(engine, id, item);
      LetPendingEventsRun();
    }
    CopyFilesToClipboard(paths);
  });
}

}  // namespace tenvik::program
