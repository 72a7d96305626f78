// The scan list panel: the selected files of the folder list added to the
// scan list (the engine asks through cbPrompt about each file it does not
// take for plain text), the selected scan-list entries removed, and the
// Select All, Deselect All and Invert All buttons of both lists, which run
// the popup's selection commands on their own list.
#include <QPushButton>
#include <optional>

#include "main_window/main_window.h"
#include "services/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

void MainWindow::ConnectScanListPanel() {
  connect(ui.comListAdd, &QPushButton::clicked, this, &MainWindow::comListAdd_Click);
  connect(ui.comFileRemSel, &QPushButton::clicked, this, &MainWindow::comFileRemSel_Click);
  connect(ui.comListSelAll, &QPushButton::clicked, this, &MainWindow::comListSelAll_Click);
  connect(ui.comListDesAll, &QPushButton::clicked, this, &MainWindow::comListDesAll_Click);
  connect(ui.comListInvAll, &QPushButton::clicked, this, &MainWindow::comListInvAll_Click);
  connect(ui.comFileSelAll, &QPushButton::clicked, this, &MainWindow::comFileSelAll_Click);
  connect(ui.comFileDesAll, &QPushButton::clicked, this, &MainWindow::comFileDesAll_Click);
  connect(ui.comFileInvAll, &QPushButton::clicked, this, &MainWindow::comFileInvAll_Click);
}

void MainWindow::ScanListSizes() {
  const ColumnFlags& flags = ProgramColumnFlags();
  GetTotalSize(ScanList, flags, Panel(QStringLiteral("TOT")));
  GetSelectionSize(ScanList, flags, Panel(QStringLiteral("TOTSEL")));
}

void MainWindow::comListAdd_Click() {
  std::optional<LongCommand> command;
  bool added = false;
  RunTrapped({"frmMain", "comListAdd_Click", "", true}, [&] {
    if (VL_List == nullptr || VL_File == nullptr) return;
    command.emplace(app_, this, ui.Bar, QStringLiteral("Add files to scan list"),
                    QStringLiteral("Now adding the selected files to the scan list"));
    Engine& engine = app_.engine();
    const int32_t count = engine.AddFileToList(static_cast<ListId>(VL_List->m_list_nbr),
                                               static_cast<ListId>(VL_File->m_list_nbr),
                                               ProgramColumnFlags());
    engine.SetState(ScanList, -1, 1);
    command->End();
    VL_File->SetCount(std::max(0, count));
    VL_File->Refresh();
    VL_File->SetAll();
    ScanListSizes();
    added = true;
  });
  command.reset();
  if (!added) return;
  RunTrapped({"frmMain", "comListAdd_Click", "", true}, [&] {
    // Focus into the scan list's box, on its first row: made current first,
    // so a reader hears that row alone. The box takes no focus of its own
    // (one given it would rest on a control no key and no reader knows):
    // its list takes it (picFile_GotFocus).
    VL_File->SetActiveItem(0);
    picFile_GotFocus();
  });
}

void MainWindow::comFileRemSel_Click() {
  std::optional<LongCommand> command;
  RunTrapped({"frmMain", "comFileRemSel_Click", "", true}, [&] {
    if (VL_File == nullptr) return;
    command.emplace(app_, this, ui.Bar, QStringLiteral("Remove files from scan list"),
                    QStringLiteral("Now removing the selected files from the scan list"));
    const int32_t count = app_.engine().RemoveSelection(static_cast<ListId>(VL_File->m_list_nbr));
    command->EngineReturned();
    VL_File->SetCount(std::max(0, count));
    VL_File->SetAll();
    VL_File->Refresh();
    ScanListSizes();
    // Opened once its buttons follow the new counts: the focus comes back
    // once, straight where it can land (Remove is disabled by now).
    command->End();
  });
}

void MainWindow::comListSelAll_Click() {
  m_list = VL_List;
  m_panel = Panel(QStringLiteral("TOTSEL"));
  M_PopupFile_SelectAll_Click();
}

void MainWindow::comListDesAll_Click() {
  m_list = VL_List;
  m_panel = Panel(QStringLiteral("TOTSEL"));
  M_PopupFile_DeselectAll_Click();
}

void MainWindow::comListInvAll_Click() {
  m_list = VL_List;
  m_panel = Panel(QStringLiteral("TOTSEL"));
  M_PopupFile_InvertAll_Click();
}

void MainWindow::comFileSelAll_Click() {
  m_list = VL_File;
  M_PopupFile_SelectAll_Click();
}

void MainWindow::comFileDesAll_Click() {
  m_list = VL_File;
  M_PopupFile_DeselectAll_Click();
}

void MainWindow::comFileInvAll_Click() {
  m_list = VL_File;
  M_PopupFile_InvertAll_Click();
}

}  // namespace tenvik::program
