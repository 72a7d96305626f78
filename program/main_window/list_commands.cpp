// The file popup menu's commands on the whole list in m_list: "Save
// selection" (frmSave, modal, a fresh window each time), "Find" (frmFind,
// one modeless window, taken over by the list last asked for) and "Find
// string in files" (frmFindString asks for the text; the engine selects
// the files that hold it, sorted to the top, and a message gives their
// number).
#include <QCoreApplication>

#include "dialogs/find_string_window.h"
#include "dialogs/find_window.h"
#include "dialogs/save_window.h"
#include "main_window/main_window.h"
#include "review/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

void MainWindow::M_PopupFile_SaveSel_Click() {
  RunTrapped({"frmMain", "M_PopupFile_SaveSel_Click", "", true}, [&] {
    if (m_list) SaveWindow::Run(PopupOwner(), m_list, m_flags);
  });
}

void MainWindow::M_PopupFile_Find_Click() {
  RunTrapped({"frmMain", "M_PopupFile_Find_Click", "", true}, [&] {
    if (m_list) FindWindow::Open(PopupOwner(), m_list, m_flags);
  });
}

void MainWindow::M_PopupFile_FindIn_Click() {
  RunTrapped({"frmMain", "M_PopupFile_FindIn_Click", "", true}, [&] {
    if (!m_list) return;
    const FindStringWindow::Answer answer = FindStringWindow::Ask(PopupOwner());
    if (answer.m_string.isEmpty() || !m_list) return;
    const auto list = static_cast<ListId>(m_list->m_list_nbr);
    int32_t found = -1;
    {
      LongCommand command(app_, this, ui.Bar, QStringLiteral("Search string"),
                          QStringLiteral("Now looking for string into files"));
      found = app_.engine().FindInFiles(list, answer.m_string.toUtf8(), true, answer.m_word != 0,
                                        answer.m_case != 0);
      // The files found first.
      if (found != 0) app_.engine().Sort(list, TV_COL_STATE, 1);
    }
    QCoreApplication::processEvents();
    if (m_list) {
      m_list->SetAll();
      m_list->Refresh();
      GetSelectionSize(list, m_flags, m_panel ? m_panel.data() : Panel(QStringLiteral("TOTSEL")));
    }
    QCoreApplication::processEvents();

    MessageRequest request;
    request.icon = kIconLogo;
    request.buttons = kAnswerOk;
    request.referenceForm = this;
    request.owner = this;
    const QString quoted = QStringLiteral("The string '") + answer.m_string + QLatin1Char('\'');
    if (found < 0) {
      request.title = QStringLiteral("Error");
      request.message = QStringLiteral("An error occurred while searching strings.");
    } else if (found > 0) {
      request.title = QStringLiteral("Search successful");
      request.message = quoted + QStringLiteral(" has been found in ") + QString::number(found) +
                        QStringLiteral(" files");
    } else {
      request.title = QStringLiteral("No string found");
      request.message = quoted + QStringLiteral(" could not be found");
    }
    DisplayMessage(request);
  });
}

}  // namespace tenvik::program
