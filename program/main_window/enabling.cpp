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

void MainWindow::txtBlockFind_Change() {
  RunTrapped({"frmMain", "txtBlockFind_Change", "", true}, [&] {
    ui.comBlockFindSave->setEnabled(!IsEmpty(ui.txtBlockFind));
    set_block_access();
  });
}

void MainWindow::txtBlockReplace_Change() {
  RunTrapped({"frmMain", "txtBlockReplace_Change", "", true}, [&] {
    ui.comBlockReplaceSave->setEnabled(!IsEmpty(ui.txtBlockReplace));
    set_block_access();
  });
}

void MainWindow::txtTagStart_Change() {
  RunTrapped({"frmMain", "txtTagStart_Change", "", true}, [&] {
    ui.comTagStartSave->setEnabled(!IsEmpty(ui.txtTagStart));
    set_block_access();
  });
}

void MainWindow::txtTagEnd_Change() {
  RunTrapped({"frmMain", "txtTagEnd_Change", "", true}, [&] {
    ui.comTagEndSave->setEnabled(!IsEmpty(ui.txtTagEnd));
    set_block_access();
  });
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

void MainWindow::set_input_file_access() {
  RunTrapped({"frmMain", "set_input_file_access", "", true}, [&] {
    const bool use = ui.chkFileInput->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{ui.comFileInput, ui.comFileInputEdit,
                             ui.comFileInputResult, ui.txtFileInput}) {
      control->setEnabled(use);
    }
    ShowUsable(ui.txtFileInput, use);
    EnableControl(ui.fraFiles, !use);
    if (VL_File != nullptr) {
      if (!use) VL_File->SetAll();
      VL_File->Enabled(!use);
    }
  });
}

void MainWindow::set_output_file_access() {
  RunTrapped({"frmMain", "set_output_file_access", "", true}, [&] {
    const bool use = ui.chkFileOutput->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{ui.comFileOutput, ui.comFileOutputEdit,
                             ui.txtFileOutput}) {
      control->setEnabled(use);
    }
    ShowUsable(ui.txtFileOutput, use);
    EnableControl(ui.fraFolder, !use);
    if (VL_List != nullptr) {
      if (!use) VL_List->SetAll();
      VL_List->Enabled(!use);
    }
  });
}

}  // namespace tenvik::program
