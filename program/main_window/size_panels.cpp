// The status panels "TOT" and "TOTSEL": the total size of the file list
// last listed, changed or focused, and the size of its selected entries.
// They show only while the "Size" column is shown. The engine writes the
// size texts ("512 B", "1.50 KB (1536 Bytes)"), in the same form whatever
// the user's locale.
#include <QFocusEvent>

#include "main_window/main_window.h"
#include "main_window/status_panels.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/event_hook.h"

namespace tenvik::program {

namespace {

bool SizeShown(const ColumnFlags& flags) { return flags[TV_COL_SIZE] == 1; }

// The text before the first NUL, without blanks around it.
QString SizeText(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)).trimmed();
}

void ShowSize(const SizeTexts& size, QLabel* panel, const QString& tip) {
  if (panel == nullptr) return;
  panel->setText(SizeText(size.shortText));
  panel->setToolTip(tip + SizeText(size.longText));
}

}  // namespace

// Tab reaches a file list itself, in its picture box's place: a box that
// passed its focus on into the list would take it back from the list on
// Shift+Tab, for ever. The list reached by Tab stands for the box getting
// the focus.
void MainWindow::ConnectSizePanels(VirtualListView* view) {
  HookEvents(view->hWnd(), [this, view](QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    if (view->m_list_nbr == FolderList) {
      PicList_GotFocus();
    } else {
      picFile_GotFocus();
    }
    return false;
  });
}

void MainWindow::ClearPanels() {
  RunTrapped({"frmMain", "ClearPanels", "", true}, [&] {
    QLabel* total = Panel(QStringLiteral("TOT"));
    total->setText(QStringLiteral("0 Bytes"));
    total->setToolTip(QStringLiteral("Total size : 0 Bytes"));
    QLabel* selected = Panel(QStringLiteral("TOTSEL"));
    selected->setText(QStringLiteral("0 Bytes"));
    selected->setToolTip(QStringLiteral("Selected size : 0 Bytes"));
  });
}

void MainWindow::SetPanels(const ColumnFlags& flags) {
  RunTrapped({"frmMain", "SetPanels", "", true}, [&] {
    const bool shown = SizeShown(flags);
    Panel(QStringLiteral("TOT"))->setVisible(shown);
    Panel(QStringLiteral("TOTSEL"))->setVisible(shown);
    // The bar keeps the width of the "TEXT" panel, less 20 twips.
    panels_->Overlay(ui.Bar, QStringLiteral("TEXT"), 20);
  });
}

void MainWindow::GetTotalSize(ListId list, const ColumnFlags& flags, QLabel* panel) {
  RunTrapped({"frmMain", "GetTotalSize", "", true}, [&] {
    if (SizeShown(flags)) ShowSize(app_.engine().GetSizeTotal(list), panel, QStringLiteral("Total size : "));
  });
}

void MainWindow::GetSelectionSize(ListId list, const ColumnFlags& flags, QLabel* panel) {
  RunTrapped({"frmMain", "GetSelectionSize", "", true}, [&] {
    if (SizeShown(flags)) {
      ShowSize(app_.engine().GetSizeSelection(list), panel, QStringLiteral("Selection size : "));
    }
  });
}

void MainWindow::RefreshSelectionSize() {
  RunTrapped({"frmMain", "RefreshSelectionSize", "", true}, [&] {
    if (m_list) GetSelectionSize(static_cast<ListId>(m_list->m_list_nbr), m_flags, m_panel);
  });
}

void MainWindow::ListBoxGotFocus(VirtualListView* view, ListId list, const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    if (view != nullptr) {
      view->GetFocus();
      view->SetAll();
    }
    const ColumnFlags& flags = ProgramColumnFlags();
    GetTotalSize(list, flags, Panel(QStringLiteral("TOT")));
    GetSelectionSize(list, flags, Panel(QStringLiteral("TOTSEL")));
  });
}

void MainWindow::PicList_GotFocus() { ListBoxGotFocus(VL_List, FolderList, "PicList_GotFocus"); }

void MainWindow::picFile_GotFocus() { ListBoxGotFocus(VL_File, ScanList, "picFile_GotFocus"); }

}  // namespace tenvik::program
