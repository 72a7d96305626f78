// Statistics and Properties of the file popup menu, and the two tool
// windows following the file lists. frmStatistics shows the engine's count
// of a file's characters, words and lines (a long command: the monitor
// armed, this window shut meanwhile); frmProperties shows the file's
// details. Each is made once, beside this window, and refilled in place
// with the file of every row the user moves to or clicks while it is open.
// The properties window's entry is read again by the engine when the
// window opens on it and after each attribute change made there, so its
// row shows the file as it now is.
#include <QApplication>
#include <QFile>

#include "dialogs/properties_window.h"
#include "dialogs/statistics_window.h"
#include "main_window/main_window.h"
#include "services/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/files/file_problem.h"
#include "services/general/engine_items.h"
#include "services/messages/display_message.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// Page Up, Page Down, End, Home, Up, Down; not Left or Right.
bool MovesTheRow(int key_code) {
  return (key_code >= 0x21 && key_code <= 0x24) || key_code == 0x26 || key_code == 0x28;
}

}  // namespace

void MainWindow::M_PopupFile_Stats_Click() {
  RunTrapped({"frmMain", "M_PopupFile_Stats_Click", "", true}, [&] {
    ListId list;
    int row;
    if (CurrentEntry(list, row)) get_file_statistics(GetFullNameByItem(app_.engine(), list, row));
  });
}

void MainWindow::M_PopupFile_Properties_Click() {
  RunTrapped({"frmMain", "M_PopupFile_Properties_Click", "", true}, [&] {
    ListId list;
    int row;
    if (CurrentEntry(list, row)) get_file_properties(m_list, row);
  });
}

void MainWindow::get_file_statistics(const QByteArray& path) {
  RunTrapped({"frmMain", "get_file_statistics", "", true}, [&] {
    // Shutting this window takes the keyboard focus from the list; the
    // user goes on moving through it afterwards.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    WordCounts counts;
    {
      LongCommand command(app_, this, ui.Bar, QStringLiteral("Get file statistics"),
                          QStringLiteral("Now getting file statistics"));
      counts = app_.engine().get_word_count(path);
    }
    if (focus && focus->isEnabled()) focus->setFocus();
    if (counts.result == -1) {
      QString text = QStringLiteral("An error occurred while getting file statistics");
      const QString reason = path.isEmpty() ? QString() : UnreadableFileReason(path);
      if (!reason.isEmpty()) text += QStringLiteral("\r\n") + QFile::decodeName(path) + QStringLiteral(": ") + reason;
      ShowMessage(this, text, QStringLiteral("File stats error"), kIconError);
      return;
    }
    StatisticsWindow::Display(PopupOwner(), QFile::decodeName(path), counts.size, counts.words,
                              counts.lines);
  });
}

void MainWindow::get_file_properties(VirtualListView* list, int row) {
  RunTrapped({"frmMain", "get_file_properties", "", true}, [&] {
    if (list == nullptr) return;
    const QByteArray path = GetFullNameByItem(app_.engine(), static_cast<ListId>(list->m_list_nbr), row);
    PropertiesWindow* window = PropertiesWindow::Display(PopupOwner(), path);
    connect(window, &PropertiesWindow::AttributesChanged, this, &MainWindow::PropertiesChanged,
            Qt::UniqueConnection);
    // No row, no file shown: nothing to read again.
    if (path.isEmpty()) return;
    properties_list_ = list;
    properties_row_ = row;
    RefreshEntry(list, row);
  });
}

void MainWindow::PropertiesChanged(const QByteArray& file) {
  RunTrapped({"frmMain", "PropertiesChanged", "", true}, [&] {
    // Only while the row still holds that file (the list may have been
    // sorted or filled again meanwhile).
    if (!properties_list_ || properties_row_ < 0) return;
    const auto list = static_cast<ListId>(properties_list_->m_list_nbr);
    if (GetFullNameByItem(app_.engine(), list, properties_row_) != file) return;
    RefreshEntry(properties_list_, properties_row_);
  });
}

void MainWindow::RefreshEntry(VirtualListView* list, int row) {
  app_.engine().Refresh(static_cast<ListId>(list->m_list_nbr), row, m_flags);
  list->RepaintItem(row);
}

void MainWindow::FollowCurrentRow(VirtualListView* list, int row) {
  RunTrapped({"frmMain", "FollowCurrentRow", "", true}, [&] {
    if (list == nullptr) return;
    if (IsFormLoaded(QStringLiteral("frmProperties")) != nullptr) get_file_properties(list, row);
    if (IsFormLoaded(QStringLiteral("frmStatistics")) != nullptr) {
      get_file_statistics(GetFullNameByItem(app_.engine(), static_cast<ListId>(list->m_list_nbr), row));
    }
  });
}

void MainWindow::FollowRowsOf(VirtualListView* list) {
  connect(list, &VirtualListView::KeyUp, this,
          [this, list](int code, bool, bool, bool) { FollowKeyUp(list, code); });
  connect(list, &VirtualListView::MouseDown, this, [this, list](int button, int row, int column, int hit) {
    FollowMouseDown(list, button, row, column, hit);
  });
}

void MainWindow::FollowKeyUp(VirtualListView* list, int KeyCode) {
  if (list != nullptr && MovesTheRow(KeyCode)) FollowCurrentRow(list, list->GetItem());
}

void MainWindow::FollowMouseDown(VirtualListView* list, int Button, int iItem, int iSubItem,
                                 int HitFlags) {
  // A left press on the text of a cell other than the state cell; a right
  // press anywhere on a row, which the popup menu then acts on.
  if (Button == kButtonLeft && (HitFlags & kHitOnLabel) != 0 && iSubItem != 0) {
    FollowCurrentRow(list, iItem);
  } else if (Button == kButtonRight && iItem >= 0) {
    FollowCurrentRow(list, iItem);
  }
}

}  // namespace tenvik::program
