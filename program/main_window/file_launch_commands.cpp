// Open, Edit and Locate of both file popup menus, on the current row of
// m_list: the file opened with the desktop's default application, in the
// external editor (the file one argument, whatever its name holds), or
// shown selected in its folder by the file manager (the folder opened when
// no file manager answers). A file that is gone is refused with the
// system's reason; a start that fails names the file. Open and Locate hand
// the desktop a file URL, which keeps every byte of a name.
#include <QFile>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/files/file_problem.h"
#include "services/files/file_utility.h"
#include "services/general/edit_file.h"
#include "services/general/engine_items.h"
#include "services/general/program_launcher.h"
#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

// The command's message, the system's reason on its second line.
void ShowFailure(QWidget* window, QString text, const QString& title, const QString& reason) {
  if (!reason.isEmpty()) text += QStringLiteral("\r\n") + reason;
  ShowMessage(window, text, title, kIconError);
}

}  // namespace

void MainWindow::M_PopupFile_Edit_Click() { EditEntry("M_PopupFile_Edit_Click"); }
void MainWindow::M_PopupFile_Open_Click() { OpenEntry("M_PopupFile_Open_Click"); }
void MainWindow::M_PopupFile_Locate_Click() { LocateEntry("M_PopupFile_Locate_Click"); }
void MainWindow::M_PopupFile2_Edit_Click() { EditEntry("M_PopupFile2_Edit_Click"); }
void MainWindow::M_PopupFile2_Open_Click() { OpenEntry("M_PopupFile2_Open_Click"); }
void MainWindow::M_PopupFile2_Locate_Click() { LocateEntry("M_PopupFile2_Locate_Click"); }

void MainWindow::EditEntry(const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    ListId list;
    int row;
    if (!CurrentEntry(list, row)) return;
    const QByteArray path = GetFullNameByItem(app_.engine(), list, row);
    const QString name = QString::fromUtf8(GetFilenameByItem(app_.engine(), list, row));
    EditFile(this, path, name, true);
  });
}

void MainWindow::OpenEntry(const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    ListId list;
    int row;
    if (!CurrentEntry(list, row)) return;
    const QByteArray path = GetFullNameByItem(app_.engine(), list, row);
    const QString reason = MissingFileReason(path);
    if (reason.isEmpty() && Launcher().OpenUrl(FileUrl(path))) return;
    const QString name = QString::fromUtf8(GetFilenameByItem(app_.engine(), list, row));
    ShowFailure(this, QStringLiteral("The file ") + name + QStringLiteral(" could not be opened !"),
                QStringLiteral("Error opening file"), reason);
  });
}

void MainWindow::LocateEntry(const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    ListId list;
    int row;
    if (!CurrentEntry(list, row)) return;
    const QByteArray path = GetFullNameByItem(app_.engine(), list, row);
    FileUtility file;
    const QByteArray folder = file.get_directory(path);
    const QString reason = MissingFileReason(folder);
    if (reason.isEmpty()) {
      // A file that is gone cannot be selected: its folder is opened.
      if (MissingFileReason(path).isEmpty() && Launcher().ShowItems(FileUrl(path))) return;
      if (Launcher().OpenUrl(FileUrl(folder))) return;
    }
    ShowFailure(this,
                QStringLiteral("Could not display folder ") + QFile::decodeName(folder) +
                    QStringLiteral(" content !"),
                QStringLiteral("Error opening folder"), reason);
  });
}

}  // namespace tenvik::program
