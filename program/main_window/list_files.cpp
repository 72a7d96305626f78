// The input and output list files: the two "..." buttons choose them in the
// file dialog (which opens where the last one was chosen, "InpDir" and
// "OutDir"), and the Edit and Results buttons open them, or the input
// list's result file, in the external editor.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "services/file_dialog/dialog_folders.h"
#include "main_window/main_window.h"
#include "services/errors/report_error.h"
#include "services/file_dialog/show_dialog.h"
#include "services/general/edit_file.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"

namespace tenvik::program {

void MainWindow::ConnectListFiles() {
  connect(ui.comFileInput, &QPushButton::clicked, this, &MainWindow::comFileInput_Click);
  connect(ui.comFileOutput, &QPushButton::clicked, this, &MainWindow::comFileOutput_Click);
  connect(ui.comFileInputEdit, &QPushButton::clicked, this, &MainWindow::comFileInputEdit_Click);
  connect(ui.comFileOutputEdit, &QPushButton::clicked, this, &MainWindow::comFileOutputEdit_Click);
  connect(ui.comFileInputResult, &QPushButton::clicked, this,
          &MainWindow::comFileInputResult_Click);
}

void MainWindow::comFileInput_Click() {
  ChooseListFile(ui.txtFileInput, setting::kInpDir, QStringLiteral("Select a source filename"),
                 "comFileInput_Click");
}

void MainWindow::comFileOutput_Click() {
  ChooseListFile(ui.txtFileOutput, setting::kOutDir, QStringLiteral("Select a target filename"),
                 "comFileOutput_Click");
}

void MainWindow::comFileInputEdit_Click() {
  RunTrapped({"frmMain", "comFileInputEdit_Click", "", true},
             [&] { OpenInEditor(ui.txtFileInput->text()); });
}

void MainWindow::comFileOutputEdit_Click() {
  RunTrapped({"frmMain", "comFileOutputEdit_Click", "", true},
             [&] { OpenInEditor(ui.txtFileOutput->text()); });
}

void MainWindow::comFileInputResult_Click() {
  RunTrapped({"frmMain", "comFileInputResult_Click", "", true},
             [&] { OpenInEditor(ui.txtFileInput->text() + QStringLiteral(".rlt")); });
}

void MainWindow::ChooseListFile(QLineEdit* box, const QString& folder_setting,
                                const QString& title, const char* routine) {
  RunTrapped({"frmMain", routine}, [&] {
    FileDialogRequest request;
    request.filter = QStringLiteral(
        "List files (*.sfl)|*.sfl|Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    request.startFolder = DialogStartFolder(folder_setting);
    request.defaultExtension = QStringLiteral("sfl");
    request.title = title;
    request.okCaption = QStringLiteral("Select");
    request.owner = this;
    QString file, folder;
    if (!ShowDialog(request, file, folder) || file.isEmpty()) return;
    box->setText(file);
    RememberDialogFolder(folder_setting, folder);
  });
}

bool MainWindow::OpenInEditor(const QString& file) {
  // The file name is used as it stands: an empty one reaches the editor
  // command all the same.
  return EditFile(this, QFile::encodeName(file), file, false);
}

}  // namespace tenvik::program
