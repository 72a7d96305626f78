#include "services/file_dialog/show_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>
#include <QHeaderView>
#include <QTreeView>
#include <memory>
#include <optional>

#include "services/errors/report_error.h"
#include "services/file_dialog/chooser_list_accessible.h"
#include "services/file_dialog/dialog_memory.h"
#include "services/file_dialog/dialog_refusal.h"
#include "services/file_dialog/folder_filler.h"
#include "services/file_dialog/model_parking.h"
#include "services/file_dialog/named_file_types.h"
#include "services/file_dialog/reader_cells.h"
#include "services/file_dialog/silence_guard.h"
#include "services/files/answer_probe.h"
#include "services/messages/center_form.h"
#include "services/settings/settings.h"
#include "services/windows/owner_activation.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr int kDefaultBufferSize = 260000;
constexpr QSize kLeastDialogSize(800, 450);

QString DialogPatterns(const QString& patterns) {
  QStringList converted;
  for (QString pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    pattern = pattern.trimmed();
    converted << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
  }
  return converted.join(QLatin1Char(' '));
}

QString WithSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder the dialog opens on: the caller's where it is a folder whose
// file systems answer (one that does not is asked no more), else the home
// folder, else the root.
QString OpeningFolder(const QString& start) {
  for (const QString& folder : {start, QFile::decodeName(HomeFolder())}) {
    if (folder.isEmpty()) continue;
    const QString absolute = QDir(folder).absolutePath();
    if (!SilenceOf(QStringList{absolute}) && QFileInfo(absolute).isDir()) return absolute;
  }
  return QDir::rootPath();
}

// Names the listed files' types for every dialog; never freed, as a
// parked file model (model_parking.h) may still ask it.
NamedFileTypes* FileTypes() {
  static auto* types = new NamedFileTypes;
  return types;
}

// The dialog, with the owner's placement and the check of the folder.
class FileDialog : public QFileDialog {
 public:
  // Made on `folder`: Qt's dialog enters the folder given as it is made,
  // before anything else (its memory of an earlier one could be anywhere).
  FileDialog(const FileDialogRequest& request, const QString& folder)
      : QFileDialog(nullptr, QString(), folder), owner_(request.owner) {
    MakeProgramWindow(this, QStringLiteral("dlgFile"));
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(FileTypes());
    setAcceptMode(QFileDialog::AcceptOpen);
    if (request.flags & kDialogAllowMultiSelect) {
      setFileMode(QFileDialog::ExistingFiles);
    } else if (request.flags & kDialogFileMustExist) {
      setFileMode(QFileDialog::ExistingFile);
    } else {
      setFileMode(QFileDialog::AnyFile);
    }
    setOption(QFileDialog::DontConfirmOverwrite, (request.flags & kDialogOverwritePrompt) == 0);
    setWindowTitle(request.title);
    const QStringList filters = DialogNameFilters(request.filter);
    if (!filters.isEmpty()) {
      setNameFilters(filters);
      const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                            ? request.filterIndex - 1
                            : 0;
      selectNameFilter(filters[index]);
    }
    setDefaultSuffix(request.defaultExtension);
    setDirectory(folder);
    setLabelText(QFileDialog::Accept, request.okCaption);
    setLabelText(QFileDialog::Reject, request.cancelCaption);
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
      for (QAbstractButton* button : box->buttons()) {
        const bool accepts = box->buttonRole(button) == QDialogButtonBox::AcceptRole;
        button->setObjectName(accepts ? QStringLiteral("OkButton") : QStringLiteral("CancelButton"));
      }
    }
    SetOwner(this, owner_);
    ShowDetailsWhole();
    guard_ = new SilenceGuard(this);
    if (auto* model = findChild<QFileSystemModel*>()) new FolderFiller(this, model, [this] { SizeDetails(); });
  }

  // The files Select took.
  QStringList Chosen() const { return as_typed_ ? *as_typed_ : selectedFiles(); }

  void accept() override {
    if (std::optional<QStringList> as_typed = guard_->TakenAsTyped()) {
      if (as_typed->isEmpty()) return;
      as_typed_ = std::move(as_typed);
      QDialog::accept();
      return;
    }
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty() && fileMode() == QFileDialog::AnyFile) {
      const QFileInfo info(chosen.front());
      if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir()) {
        RefuseMissingFolder(chosen.front());
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  // The size, type and date columns of the detail view take the width of
  // what they show, once each folder has been read, instead of eliding it.
  void ShowDetailsWhole() {
    auto* details = findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = findChild<QFileSystemModel*>();
    if (details == nullptr || model == nullptr) return;
    connect(model, &QFileSystemModel::directoryLoaded, details, [this] { SizeDetails(); });
  }

  void SizeDetails() {
    auto* details = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr) return;
    for (int column = 1; column < details->header()->count(); ++column) {
      details->resizeColumnToContents(column);
    }
  }

  void RefuseMissingFolder(const QString& path) {
    RefuseInDialog(this, path + QStringLiteral("\r\nPath does not exist.\r\nCheck the path and try again."));
  }

  QWidget* owner_;
  SilenceGuard* guard_ = nullptr;
  // What Select took without asking (paths on file systems that did not answer).
  std::optional<QStringList> as_typed_;
};

// A dialog goes, on every way out, with Qt's per-user settings in the
// program's own folder (it writes what it remembers as it goes), and its
// file model once that model's thread is free.
struct GoesWithoutWaiting {
  void operator()(QFileDialog* dialog) const {
    const DialogMemoryInUse in_use;
    DeleteWithoutWaiting(std::unique_ptr<QFileDialog>(dialog));
  }
};

// The bytes the answer takes in a buffer: one path, or the folder and
// every name, each ended by a NUL.
qsizetype AnswerBytes(const QStringList& chosen) {
  if (chosen.size() == 1) return QFile::encodeName(chosen.front()).size();
  qsizetype bytes = QFile::encodeName(QFileInfo(chosen.front()).path()).size() + 1;
  for (const QString& path : chosen) bytes += QFile::encodeName(QFileInfo(path).fileName()).size() + 1;
  return bytes;
}

}  // namespace

QStringList DialogNameFilters(const QString& filter) {
  QStringList parts = filter.split(QLatin1Char('|'));
  if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = DialogPatterns(parts[i + 1]);
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) description.truncate(open);
    filters << description.trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

bool ShowDialog(const FileDialogRequest& request, QString& file, QString& folder,
                QStringList* files) {
  return Trapped({"modDialog", "ShowDialog"}, false, [&] {
    if (request.owner == nullptr) return false;
    ExposeChooserListToReaders();
    const QString opening = OpeningFolder(request.startFolder);
    const DialogMemory memory(opening);
    const ReaderCells reader_cells;
    std::unique_ptr<FileDialog, GoesWithoutWaiting> dialog;
    {
      const DialogMemoryInUse in_use;
      dialog.reset(new FileDialog(request, opening));
    }
    // Placed before it shows: placing lets pending events run, and an
    // answer handled after the dialog showed but before its own loop ran
    // would hide it without ending it.
    // Wide enough for the detail view's name, size, type and date side by side.
    dialog->resize(dialog->sizeHint().expandedTo(kLeastDialogSize));
    CenterForm(dialog.get(), request.owner);
    const int answer = dialog->exec();
    const QStringList chosen = answer == QDialog::Accepted ? dialog->Chosen() : QStringList();
    reader_cells.DeleteCellsOf(dialog.get());
    dialog.reset();
    // The keyboard goes back to the window the file was asked over.
    ReactivateOwner(request.owner);
    if (answer != QDialog::Accepted) return false;
    if (chosen.isEmpty()) return false;
    const int buffer = request.bufferSize > 0 ? request.bufferSize : kDefaultBufferSize;
    if (AnswerBytes(chosen) > buffer - 1) return false;  // the dialog's buffer is too small
    if (chosen.size() == 1) {
      file = chosen.front();
      folder = WithSeparator(QFileInfo(file).path());
      if (files != nullptr) files->append(file);
      return true;
    }
    if (files == nullptr) return false;
    files->append(chosen);
    return true;
  });
}

}  // namespace tenvik::program
