#pragma once
// What the results window and the undo window ask of the main window. The
// main window implements it and hands itself to ShowResultsWindow and
// OpenUndoWindow; the tests use a small owner of their own.
#include <QPoint>
#include <QPointer>
#include <QString>

#include "services/views/virtual_list_view.h"

class QWidget;

namespace tenvik::program {

class ProgressBar;

class ReviewOwner {
 public:
  virtual ~ReviewOwner() = default;

  // m_list: the list view on which a file-list popup menu was last opened;
  // a press in a results list makes that list the current one. The list
  // goes with its window, and this guarded pointer then reads null, so no
  // later command of the main window (find, properties, save selection)
  // touches a destroyed view.
  QPointer<VirtualListView> m_list;

  // The main window: owner of the review windows, disabled while one is open.
  virtual QWidget* OwnerWindow() = 0;
  // The bar on which the progress monitor writes a command's action text.
  virtual ProgressBar* Bar() = 0;
  // SetPopup2Access: prepares M_PopupFile2 for row `item` of m_list's
  // engine list (-1: no row); false when the menu must not be shown.
  virtual bool SetPopup2Access(int item) = 0;
  // Shows M_PopupFile2 at `global` (screen pixels) over `window`. Its
  // commands work on the current row of m_list.
  virtual void ShowPopupFile2(QWidget* window, const QPoint& global) = 0;
  // The Tools menu's "display error log" command.
  virtual void M_ToolsDisplayLog_Click() = 0;
};

}  // namespace tenvik::program
