// "Enable Undo" and "Undo last changes" of the File menu. The check mark of
// "Enable Undo" is the only place the undo switch lives: it is not stored,
// so every start begins with undo on.
#include <QAction>

#include "main_window/main_window.h"
#include "review/undo_window.h"

namespace tenvik::program {

void MainWindow::ConnectUndoMenu() {
  AddMenuCommand(QStringLiteral("M_File_UndoEnable"), [this] { M_File_UndoEnable_Click(); });
  AddMenuCommand(QStringLiteral("M_File_Undo"), [this] { M_File_Undo_Click(); });
}

void MainWindow::M_File_UndoEnable_Click() {
  // The item's check mark has been turned over as it was chosen; nothing
  // else happens until the next replace run reads it (UndoFlag).
}

void MainWindow::M_File_Undo_Click() {
  // The undo window disables this window until it closes (so it cannot be
  // opened twice) and reports its own failures under this command's name.
  OpenUndoWindow(app_, this);
}

int32_t MainWindow::UndoFlag() const {
  const QAction* item = MenuItem(QStringLiteral("M_File_UndoEnable"));
  return item != nullptr && item->isChecked() ? 1 : 0;
}

}  // namespace tenvik::program
