// The enabling rules of the main window's inputs: the string pair's Add and
// Update buttons follow the find box, each block or tag box's Save button
// follows the box, the block commands follow the block or the two tags,
// "Keep Tags after replace" follows the use of tags, the numbering fields
// follow "Use numbering", and each list-file box switches its file's
// controls on and its file panel off.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "main_window/main_window.h"
#include "services/errors/report_error.h"
#include "services/general/enable_control.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

bool IsEmpty(const QPlainTextEdit* box) { return box->document()->isEmpty(); }

// A text box's background: the window colour while it may be used, the
// button face while not. The window colour is the system's own, so it
// follows a change of the scheme.
void ShowUsable(QWidget* box, bool usable) {
  if (usable) {
    box->setPalette(QPalette());
    return;
  }
  QPalette palette = box->palette();
  palette.setColor(QPalette::All, QPalette::Base, SysColor(kSysButtonFace));
  box->setPalette(palette);
}

}  // namespace

void MainWindow::ConnectEnabling() {
  connect(ui.txtStringFind, &QLineEdit::textChanged, this, &MainWindow::txtStringFind_Change);
  connect(ui.txtBlockFind, &QPlainTextEdit::textChanged, this, &MainWindow::txtBlockFind_Change);
  connect(ui.txtBlockReplace, &QPlainTextEdit::textChanged, this,
          &MainWindow::txtBlockReplace_Change);
  connect(ui.txtTagStart, &QPlainTextEdit::textChanged, this, &MainWindow::txtTagStart_Change);
  connect(ui.txtTagEnd, &QPlainTextEdit::textChanged, this, &MainWindow::txtTagEnd_Change);
}

void MainWindow::txtStringFind_Change() {
  RunTrapped({"frmMain", "txtStringFind_Change", "", true}, [&] {
    const bool typed = !ui.txtStringFind->text().isEmpty();
    ui.comStringAdd->setEnabled(typed);
    ui.comStringUpdate->setEnabled(typed && VL_String != nullptr && VL_String->GetItem() != -1);
  });
}

void MainWindow::SaveFollowsBox(QPlainTextEdit* box, QPushButton* save, const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    save->setEnabled(!IsEmpty(box));
    set_block_access();
  });
}

void MainWindow::txtBlockFind_Change() {
  SaveFollowsBox(ui.txtBlockFind, ui.comBlockFindSave, "txtBlockFind_Change");
}

void MainWindow::txtBlockReplace_Change() {
  SaveFollowsBox(ui.txtBlockReplace, ui.comBlockReplaceSave, "txtBlockReplace_Change");
}

void MainWindow::txtTagStart_Change() {
  SaveFollowsBox(ui.txtTagStart, ui.comTagStartSave, "txtTagStart_Change");
}

void MainWindow::txtTagEnd_Change() {
  SaveFollowsBox(ui.txtTagEnd, ui.comTagEndSave, "txtTagEnd_Change");
}

void MainWindow::set_block_access() {
  RunTrapped({"frmMain", "set_block_access", "", true}, [&] {
    const bool ready = ui.chkBlockUseTags->isChecked()
                           ? !IsEmpty(ui.txtTagStart) && !IsEmpty(ui.txtTagEnd)
                           : !IsEmpty(ui.txtBlockFind);
    for (QPushButton* command : {ui.comBlockFind, ui.comBlockReport, ui.comBlockReplace}) {
      command->setEnabled(ready);
    }
  });
}

void MainWindow::set_tagmenu_access() {
  RunTrapped({"frmMain", "set_tagmenu_access", "", true}, [&] {
    ui.chkBlockKeepTag->setEnabled(ui.chkBlockUseTags->isChecked());
  });
}

void MainWindow::set_numbering_access() {
  RunTrapped({"frmMain", "set_numbering_access", "", true}, [&] {
    const bool on = ui.chkNumber->isChecked();
    ui.FraSequence->setEnabled(on);
    EnableControl(ui.FraSequence, on);
    for (QLineEdit* field : {ui.TxtSeqKeyword, ui.TxtSeqNb, ui.TxtIncrement}) ShowUsable(field, on);
  });
}

void MainWindow::ListFileAccess(bool use, const QList<QWidget*>& file_controls, QLineEdit* name,
                                QWidget* panel, VirtualListView* view, const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    for (QWidget* control : file_controls) control->setEnabled(use);
    ShowUsable(name, use);
    EnableControl(panel, !use);
    if (view != nullptr) {
      if (!use) view->SetAll();  // the counts decide the panel's buttons again
      view->Enabled(!use);
    }
  });
}

void MainWindow::set_input_file_access() {
  ListFileAccess(ui.chkFileInput->isChecked(),
                 {ui.comFileInput, ui.comFileInputEdit, ui.comFileInputResult, ui.txtFileInput},
                 ui.txtFileInput, ui.fraFiles, VL_File, "set_input_file_access");
}

void MainWindow::set_output_file_access() {
  ListFileAccess(ui.chkFileOutput->isChecked(),
                 {ui.comFileOutput, ui.comFileOutputEdit, ui.txtFileOutput}, ui.txtFileOutput,
                 ui.fraFolder, VL_List, "set_output_file_access");
}

}  // namespace tenvik::program
