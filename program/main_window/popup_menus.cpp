// The file popup menus: M_PopupFile over the folder list and the scan list,
// M_PopupFile2 over the lists of the results window. Their items come with
// their commands; until then no menu is shown.
#include "main_window/main_window.h"

namespace tenvik::program {

bool MainWindow::SetPopupAccess(int) { return false; }

void MainWindow::ShowPopupFile(QWidget*, const QPoint&) {}

bool MainWindow::SetPopup2Access(int) { return false; }

void MainWindow::ShowPopupFile2(QWidget*, const QPoint&) {}

}  // namespace tenvik::program
