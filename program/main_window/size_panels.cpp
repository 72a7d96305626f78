// The status panels "TOT" and "TOTSEL": the total size of the file list
// last listed, changed or focused, and the size of its selected entries.
// They show only while the "Size" column is shown. The engine writes the
// size texts ("512 B", "1.50 KB (1536 Bytes)"), in the same form whatever
// the user's locale.
#include <QEvent>

#include "main_window/main_window.h"
#include "main_window/status_panels.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/event_hook.h"

namespace tenvik::program {

namespace {

bool SizeShown(const ColumnFlags& flags) { return flags[TV_COL_SIZE] == 1; }

// The text before the first NUL, without blanks around it.
QString SizeText(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)).trimmed();
}

}  // namespace

void MainWindow::ConnectSizePanels() {
  // Focus moving into a list's picture box goes on into the list.
  for (QWidget* host : {ui.PicList, ui.picFile}) {
    host->setFocusPolicy(Qt::TabFocus);
    HookEvents(host, [this, host](QEvent* event) {
      if (event->type() == QEvent::FocusIn) {
        if (host == ui.PicList) {
          PicList_GotFocus();
        } else {
          picFile_GotFocus();
        }
      }
      return false;
    });
  }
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
    if (!SizeShown(flags)) return;
    const SizeTexts size = app_.engine().GetSizeTotal(list);
    if (panel == nullptr) return;
    panel->setText(SizeText(size.shortText));
    panel->setToolTip(QStringLiteral("Total size : ") + SizeText(size.longText));
  });
}

void MainWindow::GetSelectionSize(ListId list, const ColumnFlags& flags, QLabel* panel) {
  RunTrapped({"frmMain", "GetSelectionSize", "", true}, [&] {
    if (!SizeShown(flags)) return;
    const SizeTexts size = app_.engine().GetSizeSelection(list);
    if (panel == nullptr) return;
    panel->setText(SizeText(size.shortText));
    panel->setToolTip(QStringLiteral("Selection size : ") + SizeText(size.longText));
  });
}

void MainWindow::RefreshSelectionSize() {
  RunTrapped({"frmMain", "RefreshSelectionSize", "", true}, [&] {
    if (m_list) GetSelectionSize(static_cast<ListId>(m_list->m_list_nbr), m_flags, m_panel);
  });
}

void MainWindow::PicList_GotFocus() {
  RunTrapped({"frmMain", "PicList_GotFocus", "", true}, [&] {
    if (VL_List != nullptr) {
      VL_List->GetFocus();
      VL_List->SetAll();
    }
    const ColumnFlags& flags = ProgramColumnFlags();
    GetTotalSize(FolderList, flags, Panel(QStringLiteral("TOT")));
    GetSelectionSize(FolderList, flags, Panel(QStringLiteral("TOTSEL")));
  });
}

void MainWindow::picFile_GotFocus() {
  RunTrapped({"frmMain", "picFile_GotFocus", "", true}, [&] {
    if (VL_File != nullptr) {
      VL_File->GetFocus();
      VL_File->SetAll();
    }
    const ColumnFlags& flags = ProgramColumnFlags();
    GetTotalSize(ScanList, flags, Panel(QStringLiteral("TOT")));
    GetSelectionSize(ScanList, flags, Panel(QStringLiteral("TOTSEL")));
  });
}

}  // namespace tenvik::program
