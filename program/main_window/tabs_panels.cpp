// The two tabs and their panels: which panels each tab shows, the menu
// items that switch tabs, the four splitter bars, what a resize of the
// window does, and the list-file frames shown and hidden with the window's
// height.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLayout>
#include <QCheckBox>
#include <QComboBox>

#include "main_window/folder_tree.h"
#include "main_window/main_window.h"
#include "main_window/tab_control.h"
#include "services/errors/report_error.h"
#include "services/layout/splitter_bar.h"
#include "services/layout/splitter_grip.h"
#include "services/layout/window_resizer.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/screen_area.h"
#include "services/windows/twips.h"

namespace tenvik::program {

void MainWindow::ConnectTabsPanels() {
  connect(ui.SSTab, &TabControl::Click, this, &MainWindow::SSTab_Click);
  AddMenuCommand(QStringLiteral("M_File_Panel1"), [this] { M_File_Panel1_Click(); });
  AddMenuCommand(QStringLiteral("M_File_Panel2"), [this] { M_File_Panel2_Click(); });
  AddMenuCommand(QStringLiteral("M_ToolsIOFiles"), [this] { M_ToolsIOFiles_Click(); });
}

// The previous tab the signal carries is ignored; the panels follow the tab that is current now.
// Tab 0 shows the folder tree, the content frame and their two splitter bars, and hides the
// string, block and sequence frames; tab 1 does the reverse. Any other index leaves visibility
// alone, but the tag menu's access is still set.
void MainWindow::SSTab_Click(int) {
  RunTrapped({"frmMain", "SSTab_Click", "", true}, [&] {
    const int tab = ui.SSTab->Tab();
    if (tab == 0 || tab == 1) {
      const bool files = tab == 0;
      for (QWidget* control : std::initializer_list<QWidget*>{ui.treFolder, ui.cboFolderFile,
                               ui.chkRecurse, ui.fraContent,
                               ui.picSplitV1, ui.picSplitH1}) {
        control->setVisible(files);
      }
      for (QWidget* control : std::initializer_list<QWidget*>{ui.fraString, ui.fraBlock,
                               ui.FraSequence, ui.picSplitH2}) {
        control->setVisible(!files);
      }
    }
    set_tagmenu_access();
  });
}

void MainWindow::M_File_Panel1_Click() {
  // Click, and with it the panel switch above, fires only when this actually changes the current
  // tab.
  RunTrapped({"frmMain", "M_File_Panel1_Click"}, [&] { ui.SSTab->SetTab(0); });
}

void MainWindow::M_File_Panel2_Click() {
  RunTrapped({"frmMain", "M_File_Panel2_Click"}, [&] { ui.SSTab->SetTab(1); });
}

// With across true the bar moves along x and the limits are left and right. With it false the bar
// moves along y and the limits are top and bottom. Limits are in twips, since set_IOFiles_access
// adjusts m_limit_b by a PixelsToTwips value.
SplitterBar* MainWindow::MakeSplitter(QWidget* container, QWidget* bar, QWidget* ghost,
                                      bool across, double limit_before, double limit_after) {
  auto* splitter = new SplitterBar(this);
  splitter->m_error = &ProgramErrors();
  splitter->m_resizer = &m_resizer;
  splitter->m_form = this;
  splitter->set_container(container);
  splitter->set_anchor(bar);
  splitter->set_splitter(ghost);
  splitter->m_do_x = across;
  splitter->m_do_y = !across;
  if (across) {
    splitter->m_limit_l = limit_before;
    splitter->m_limit_r = limit_after;
  } else {
    splitter->m_limit_t = limit_before;
    splitter->m_limit_b = limit_after;
  }
  // The mouse is attached only after container, anchor, ghost, direction and limits are all set.
  splitter->AttachMouse();
  return splitter;
}

bool MainWindow::InitResizerObj() {
  return Trapped({"frmMain", "InitResizerObj", "Initializing Resizer Object", true}, false, [&] {
    // The layout is activated first, so that a window not yet shown has its controls at their
    // laid-out sizes when the resizer initializes.
    ApplyPendingResize();
    m_resizer.MyError = &ProgramErrors();
    m_resizer.Frm = this;
    if (!m_resizer.Initialize(true, true, true, true)) return false;
    // The tab control's resizer entry is kept so that set_IOFiles_access can switch its DoResize
    // off and back on.
    m_tab_ctrlobj = m_resizer.get_object(ui.SSTab);
    return true;
  });
}

bool MainWindow::InitSplitterObj() {
  return Trapped({"frmMain", "InitSplitterObj", "", true}, false, [&] {
    m_splitter_h1 = MakeSplitter(ui.fraContent, ui.picSplitH1, ui.picSplitHS1, false, 3000, 3000);
    m_splitter_h1->Add_Top(ui.fraFolder);
    m_splitter_h1->Add_Bottom(ui.fraFiles);
    m_splitter_h2 = MakeSplitter(ui.SSTab, ui.picSplitH2, ui.picSplitHS2, false, 3400, 5660);
    m_splitter_h2->Add_Top(ui.fraString);
    m_splitter_h2->Add_Bottom(ui.fraBlock);
    m_splitter_v1 = MakeSplitter(ui.SSTab, ui.picSplitV1, ui.picSplitVS1, true, 3350, 5140);
    m_splitter_v1->Add_left(ui.fraTree);
    m_splitter_v1->Add_Right(ui.fraContent);
    // The left side of this bar holds two frames, the tag search and the block search, against one
    // on the right.
    m_splitter_v2 = MakeSplitter(ui.fraBlock, ui.picSplitV2, ui.picSplitVS2, true, 3940, 3960);
    m_splitter_v2->Add_left(ui.fraTagsFind);
    m_splitter_v2->Add_left(ui.fraBlockFind);
    m_splitter_v2->Add_Right(ui.fraBlockReplace);
    return true;
  });
}

void MainWindow::Form_Resize() {
  // A call that arrives while a resize is running, for example through processEvents below, only
  // clears the flag and returns.
  if (m_resizing) {
    m_resizing = false;
    return;
  }
  // Before InitResizerObj has set Frm, or once the window is unloaded, nothing is resized.
  if (unloaded_ || m_resizer.Frm == nullptr) return;
  m_resizing = true;
  RunTrapped({"frmMain", "Form_Resize", "Error Resizing Form", true}, [&] {
    m_resizer.Resize();
    // The bars are moved only in the normal window state. Any splitter that InitSplitterObj has
    // not yet made is null and is skipped.
    if (!isMinimized() && !isMaximized() && !isFullScreen()) {
      for (SplitterBar* splitter : {m_splitter_v1, m_splitter_v2, m_splitter_h1, m_splitter_h2}) {
        if (splitter == nullptr) continue;
        splitter->adjust_splitter();
        splitter->Resize();
        splitter->set_stop();
      }
    }
    m_resizer.resize_controls();
    if (VL_String != nullptr) VL_String->ResizeCols();
    QCoreApplication::processEvents();
  });
  m_resizing = false;
}

void MainWindow::ApplyPendingResize() {
  // A window that is not shown gets no resize event: its layout and the
  // resize handler run here instead.
  if (isVisible()) return;
  if (layout() != nullptr) {
    layout()->invalidate();
    layout()->activate();
  }
}

void MainWindow::M_ToolsIOFiles_Click() {
  RunTrapped({"frmMain", "M_ToolsIOFiles_Click"}, [&] {
    // The item's check mark has been turned over as it was chosen.
    const bool show = MenuItem(QStringLiteral("M_ToolsIOFiles"))->isChecked();
    const Qt::WindowStates state = windowState();
    const bool normal = !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // The window is put in the normal state first, so that the height change applies to its normal
    // geometry; the saved state is restored at the end.
    if (!normal) setWindowState(Qt::WindowNoState);
    set_IOFiles_access(show);
    // Taller by the frames, it may no longer fit its screen.
    FitLeastSizeToScreen(this, m_resizer);
    KeepOnScreen(this);
    if (!normal) setWindowState(state);
  });
}

void MainWindow::set_IOFiles_access(bool show) {
  RunTrapped({"frmMain", "set_IOFiles_access"}, [&] {
    // The frame's height is read before it is hidden. It serves as the pixel change for the window
    // height and the resizer's InitH, and in twips as the change for the lower limit of the middle
    // bar. For example, 60 px at 15 twips per pixel adds 900.
    const int h = ui.FraFileOutput->height();
    ui.FraFileOutput->setVisible(show);
    ui.fraFileInput->setVisible(show);
    const double h_twips = PixelsToTwips(h);
    int height_now = height();
    if (show) {
      height_now += h;
      m_resizer.InitH += h;
      if (m_splitter_h2 != nullptr) m_splitter_h2->m_limit_b += h_twips;
    } else {
      height_now -= h;
      m_resizer.InitH -= h;
      if (m_splitter_h2 != nullptr) m_splitter_h2->m_limit_b -= h_twips;
      // Hiding the frames also unchecks both of their check boxes, so no hidden option is left
      // checked.
      ui.chkFileOutput->setChecked(false);
      ui.chkFileInput->setChecked(false);
    }
    // With DoResize off, the tab control's resizer entry does not act while the window height
    // changes.
    if (m_tab_ctrlobj != nullptr) m_tab_ctrlobj->DoResize = false;
    resize(width(), height_now);
    QCoreApplication::processEvents();
    // A window manager may answer a little later: the resize must run while
    // the tab's controls keep their places.
    QElapsedTimer waited;
    waited.start();
    // Events are run in 50 ms slices until the height arrives, the window is hidden, or 500 ms
    // have passed; a window manager that never complies ends the wait at the limit.
    while (isVisible() && height() != height_now && waited.elapsed() < 500) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!isVisible()) {
      // No resize event comes to a window that is not shown.
      ApplyPendingResize();
      Form_Resize();
    }
    // The tab control is resized again from here on.
    if (m_tab_ctrlobj != nullptr) m_tab_ctrlobj->DoResize = true;
  });
}

}  // namespace tenvik::program
