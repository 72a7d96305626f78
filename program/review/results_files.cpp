// The results window's file commands: saving a list as a file list, and
// showing the report file in the external editor.
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "services/long_command.h"
#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "review/review_owner.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/file_dialog/dialog_folders.h"
#include "services/file_dialog/show_dialog.h"
#include "services/files/reserved_files.h"
#include "services/general/edit_file.h"
#include "services/general/program_values.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmResult";

struct SaveSpec {
  const char* routine;
  const char* title;
  const char* caption;
  const char* action;
  int32_t flag_filter;
};
constexpr SaveSpec kSaves[ResultsWindow::kPanelCount] = {
    {"comResult_Click", "Save the list of files that matched", "Save list of matching files",
     "Now saving the list of files that matched", 1},
    {"comNomatch_Click", "Save the list of files that did not match",
     "Save list of not matching files ", "Now saving the list of files that did not match ", 0},
    {"comError_Click", "Save the list of files in error", "Save list of files in error",
     "Now saving the list of files in error ", -1},
};

// What an interrupted save leaves, told from what the target was before:
// the engine writes a list to a temporary file beside the target and drops
// it when the save is interrupted, so a list file already there stays whole
// and a new one is never made; only a pipe or a device, which is written
// directly, has had part of the list.
QString InterruptedSaveLeft(const QByteArray& target) {
  struct stat info {};
  if (::stat(target.constData(), &info) != 0) return QStringLiteral("no file was made.");
  if (S_ISREG(info.st_mode)) return QStringLiteral("the previous file was kept whole.");
  return QStringLiteral("it received only part of the list.");
}

}  // namespace

void ResultsWindow::SaveList(int which) {
  const SaveSpec& spec = kSaves[which];
  ResultListPanel* list = panels_[which].get();
  if (list == nullptr || list->view() == nullptr) return;
  RunTrapped(ErrorSite{kModule, spec.routine}, [&] {
    FileDialogRequest request;
    request.title = QString::fromLatin1(spec.title);
    request.filter = QStringLiteral("List files (*.sfl)|*.sfl|Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    request.filterIndex = 1;
    request.defaultExtension = QStringLiteral("sfl");
    request.startFolder = DialogStartFolder(setting::kWorkDir);
    request.bufferSize = 4096;
    request.flags = kDialogHideReadOnly;
    request.okCaption = QStringLiteral("Select");
    request.cancelCaption = QStringLiteral("Cancel");
    request.owner = this;
    QString file, folder;
    if (!ShowDialog(request, file, folder)) return;
    if (!OutputMayBeWritten(this, QFile::encodeName(file))) return;
    SetRegistryValue(setting::kWorkDir, QFile::encodeName(folder));

    Engine& engine = app_.engine();
    const ListId list_id = list->spec().list;
    const QByteArray target = QFile::encodeName(file);
    const QString if_interrupted = InterruptedSaveLeft(target);
    int32_t written = -1;
    {
      LongCommand command(app_, this, owner_ != nullptr ? owner_->Bar() : nullptr,
                          QString::fromLatin1(spec.caption), QString::fromLatin1(spec.action));
      written = engine.SaveResultFileList(list_id, target, spec.flag_filter);
    }
    list->view()->Refresh();
    list->view()->SetAll();
    // The engine answers -1 when the file cannot be written and 0 when the
    // save was interrupted.
    if (written < 0) {
      ShowMessage(this,
                  QStringLiteral("The file ") + file +
                      QStringLiteral(" could not be saved !\r\n(see error log)"),
                  QStringLiteral("Error saving file"), kIconError);
    } else if (written == 0 && engine.GetCount(list_id, -1) > 0) {
      ShowMessage(this,
                  QStringLiteral("Saving the file ") + file +
                      QStringLiteral(" was interrupted:\r\n") + if_interrupted,
                  QStringLiteral("Save interrupted"), kIconWarning);
    }
  });
}

void ResultsWindow::DisplayFileInEditor(const QByteArray& path) {
  RunTrapped(ErrorSite{kModule, "DisplayFileInEditor"}, [&] {
    const QString shown = QFile::decodeName(path);
    const QFileInfo info(shown);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
      ShowMessage(this, QStringLiteral("The file ") + shown + QStringLiteral(" does not exist"),
                  QStringLiteral("Error displaying file"), kIconError);
      return;
    }
    EditFile(this, path, shown, false);
  });
}

}  // namespace tenvik::program
