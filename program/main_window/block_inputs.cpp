// The inputs of the block commands and the numbering: the two block boxes
// and the two tag boxes, each with Load, Save and Clear, and the start
// value and increment fields, which take digits only.
//
// A box holds LF line ends; a block or tag file is the box's text as UTF-8
// bytes, nothing added, written through the safe writer so the old file
// stays whole until the new one is complete. A file that holds binary data
// or text in another encoding than UTF-8, or is larger than a box holds, is
// refused with a message that says which, and the box is left as it was.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "services/file_dialog/dialog_folders.h"
#include "main_window/main_window.h"
#include "main_window/text_boxes.h"
#include "services/errors/report_error.h"
#include "services/file_dialog/show_dialog.h"
#include "services/files/answer_notice.h"
#include "services/files/reserved_files.h"
#include "services/files/safe_save.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"
#include "services/windows/event_hook.h"

namespace tenvik::program {

namespace {

// Filters in the dialog's pipe-separated form. Each ends with '|', so a first filter and
// kOtherFilters join directly.
const QString kTagFilter = QStringLiteral("Tag files (*.tag)|*.tag|");
const QString kBlockFilter = QStringLiteral("Block files (*.bck)|*.bck|");
const QString kOtherFilters = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*|");

}  // namespace

void MainWindow::ConnectBlockInputs() {
  // Load dialogs use the OK caption "Select" and save dialogs use "Save"; tag and block files
  // differ only in title, extension and first filter.
  const BoxFileDialog block_load{QStringLiteral("Select a block file"), QStringLiteral("bck"), kBlockFilter};
  const BoxFileDialog block_save{QStringLiteral("Select a target block filename"), QStringLiteral("bck"), kBlockFilter};
  const BoxFileDialog tag_load{QStringLiteral("Select a tag file"), QStringLiteral("tag"), kTagFilter};
  const BoxFileDialog tag_save{QStringLiteral("Select a target tag filename"), QStringLiteral("tag"), kTagFilter};
  // Wraps a handler in a clicked connection whose context is this window.
  auto on = [this](QPushButton* button, std::function<void()> handler) {
    connect(button, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
  };
  // Captured by copy, so each lambda keeps its own BoxFileDialog after this method returns.
  on(ui.comBlockFindLoad, [=, this] { LoadTextBox(ui.txtBlockFind, "comBlockFindLoad_Click", block_load); });
  on(ui.comBlockReplaceLoad, [=, this] { LoadTextBox(ui.txtBlockReplace, "comBlockReplaceLoad_Click", block_load); });
  on(ui.comTagStartLoad, [=, this] { LoadTextBox(ui.txtTagStart, "comTagStartLoad_Click", tag_load); });
  on(ui.comTagEndLoad, [=, this] { LoadTextBox(ui.txtTagEnd, "comTagEndLoad_Click", tag_load); });
  on(ui.comBlockFindSave, [=, this] { SaveTextBox(ui.txtBlockFind, "comBlockFindSave_Click", block_save); });
  on(ui.comBlockReplaceSave, [=, this] { SaveTextBox(ui.txtBlockReplace, "comBlockReplaceSave_Click", block_save); });
  on(ui.comTagStartSave, [=, this] { SaveTextBox(ui.txtTagStart, "comTagStartSave_Click", tag_save); });
  on(ui.comTagEndSave, [=, this] { SaveTextBox(ui.txtTagEnd, "comTagEndSave_Click", tag_save); });
  on(ui.comBlockFindClear, [this] { ClearTextBox(ui.txtBlockFind, "comBlockFindClear_Click"); });
  on(ui.comBlockReplaceClear, [this] { ClearTextBox(ui.txtBlockReplace, "comBlockReplaceClear_Click"); });
  on(ui.comTagStartClear, [this] { ClearTextBox(ui.txtTagStart, "comTagStartClear_Click"); });
  on(ui.comTagEndClear, [this] { ClearTextBox(ui.txtTagEnd, "comTagEndClear_Click"); });
  // When the field loses focus empty, the start value becomes "0" and the increment "1".
  HookNumberField(ui.TxtSeqNb, QStringLiteral("0"), "TxtSeqNb");
  HookNumberField(ui.TxtIncrement, QStringLiteral("1"), "TxtIncrement");
}

QString MainWindow::ChooseBoxFile(const BoxFileDialog& dialog, const QString& ok_caption) {
  FileDialogRequest request;
  // The box's own filter comes first, followed by text files and all files.
  request.filter = dialog.first_filter + kOtherFilters;
  request.startFolder = DialogStartFolder(setting::kWorkDir);
  request.defaultExtension = dialog.default_extension;
  request.title = dialog.title;
  request.okCaption = ok_caption;
  request.owner = this;
  QString file, folder;
  // A cancelled dialog or an empty name returns an empty string, which the callers treat as
  // nothing to do. The folder is remembered only after a file was chosen.
  if (!ShowDialog(request, file, folder) || file.isEmpty()) return {};
  RememberDialogFolder(setting::kWorkDir, folder);
  return file;
}

void MainWindow::LoadTextBox(QPlainTextEdit* box, const char* routine, const BoxFileDialog& dialog) {
  RunTrapped({"frmMain", routine}, [&] {
    const QString file = ChooseBoxFile(dialog, QStringLiteral("Select"));
    if (file.isEmpty()) return;
    load_file_to_textbox(box, file);
    // The box gets the focus whether the file was loaded or refused.
    box->setFocus();
  });
}

void MainWindow::SaveTextBox(QPlainTextEdit* box, const char* routine, const BoxFileDialog& dialog) {
  RunTrapped({"frmMain", routine}, [&] {
    const QString file = ChooseBoxFile(dialog, QStringLiteral("Save"));
    if (!file.isEmpty()) save_textbox_to_file(box, file);
  });
}

void MainWindow::ClearTextBox(QPlainTextEdit* box, const char* routine) {
  RunTrapped({"frmMain", routine, "", true}, [&] {
    box->clear();
    box->setFocus();
  });
}

void MainWindow::load_file_to_textbox(QPlainTextEdit* box, const QString& file) {
  RunTrapped({"frmMain", "load_file_to_textbox"}, [&] {
    // An empty name or a null box does nothing.
    if (box == nullptr || file.isEmpty()) return;
    if (!PathsAnswer(this, {QFile::encodeName(file)})) return;
    const QFileInfo info(file);
    QFile source(file);
    // Only a regular file is read: a pipe or a device could block or never end.
    if (info.exists() && !info.isFile()) {
      throw std::runtime_error(QStringLiteral("The file %1 could not be opened: it is not a regular file")
                                   .arg(file).toStdString());
    }
    if (!source.open(QIODevice::ReadOnly)) {
      throw std::runtime_error(QStringLiteral("The file %1 could not be opened: %2")
                                   .arg(file, source.errorString()).toStdString());
    }
    // Reads at most one byte past the limit, enough to spot an oversized file without reading all
    // of it. A file of exactly the limit passes; anything longer gives limit+1 bytes and is
    // refused.
    const QByteArray bytes = source.read(kTextBoxLimit + 1);
    // A read failure is thrown and reported by the trap, and the box stays as it was.
    if (source.error() != QFileDevice::NoError) {
      throw std::runtime_error(QStringLiteral("The file %1 could not be read: %2")
                                   .arg(file, source.errorString()).toStdString());
    }
    if (bytes.size() > kTextBoxLimit) {
      ShowMessage(this,
                  QStringLiteral("The file ") + file +
                      QStringLiteral(" is larger than the box can hold (1 MB).\r\nIt was not loaded."),
                  QStringLiteral("File too large"), kIconWarning);
      return;
    }
    // TextOfBytes sorts the bytes into text, binary data or non-UTF-8 text.
    const BoxFileText read = TextOfBytes(bytes);
    switch (read.refusal) {
      case BoxFileText::Refusal::BinaryData:
        ShowMessage(
            this,
            QStringLiteral("The file ") + file +
                QStringLiteral(" does not hold text (it holds binary data).\r\nIt was not loaded."),
            QStringLiteral("Not a text file"), kIconWarning);
        return;
      case BoxFileText::Refusal::NotUtf8:
        ShowMessage(this,
                    QStringLiteral("The file ") + file +
                        QStringLiteral(" is not UTF-8 text.\r\nIt was not loaded."),
                    QStringLiteral("Not UTF-8 text"), kIconWarning);
        return;
      case BoxFileText::Refusal::None: break;
    }
    // Reached only with Refusal::None; each refusal returns first and leaves the box unchanged.
    box->setPlainText(read.text);
  });
}

void MainWindow::save_textbox_to_file(QPlainTextEdit* box, const QString& file) {
  RunTrapped({"frmMain", "save_textbox_to_file"}, [&] {
    if (box == nullptr || file.isEmpty()) return;
    if (!OutputMayBeWritten(this, QFile::encodeName(file))) return;
    // The bytes written are the box's BoxText in UTF-8, with nothing added.
    const SaveOutcome outcome = SaveFileSafely(QFile::encodeName(file), BoxText(box).toUtf8());
    // A failed save is thrown with the writer's reason, so the trap reports it under this routine.
    if (!outcome.saved) {
      throw std::runtime_error(QStringLiteral("The file %1 could not be saved: %2")
                                   .arg(file, outcome.reason).toStdString());
    }
  });
}

void MainWindow::HookNumberField(QLineEdit* field, const QString& empty_value,
                                 const char* routine_prefix) {
  // Built once per field, so the filter carries its own routine name for the trap.
  const QByteArray lost_focus = QByteArray(routine_prefix) + "_LostFocus";
  HookEvents(field, [field, empty_value, lost_focus](QEvent* event) {
    switch (event->type()) {
      case QEvent::FocusIn:
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
        return false;
      case QEvent::FocusOut:
        RunTrapped({"frmMain", lost_focus.constData()}, [&] {
          // An empty field gets its default value, so it never stays empty after losing focus.
          if (field->text().isEmpty()) field->setText(empty_value);
        });
        return false;
      case QEvent::KeyPress:
        // Returning true swallows the key: a key IsNumberFieldKey refuses never reaches the field.
        return !IsNumberFieldKey(*static_cast<QKeyEvent*>(event));
      default:
        // Every other event goes to the field untouched.
        return false;
    }
  });
}

}  // namespace tenvik::program
