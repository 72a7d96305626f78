/*
 * Runs the modal "Save file selection to file" dialog, where the user picks a target file, the
 * list columns to write and a field separator. The engine then writes the selected entries of one
 * list. Run creates the window, and Initialize stores the list in CForm and enables only the
 * columns the list shows before exec; UnloadSteps drops CForm again. comSave_Click builds the
 * column flags, calls SaveSelection with the separator from Separator, compares the saved count
 * with the list's selected count, reports the outcome and unloads. UpdateSeparator keeps the
 * typed-separator box usable only while Other is chosen.
 */
#include "dialogs/save_window.h"
#include "dialogs/dialog_controls.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "services/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/file_dialog/show_dialog.h"
#include "services/files/reserved_files.h"
#include "services/messages/center_form.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/system_colours.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

// Module name passed with each routine name to RunTrapped and Trapped.
constexpr const char* kModule = "frmSave";
// Client size in twips; the window is then fixed at this size.
constexpr int kClientWidth = 5055;
constexpr int kClientHeight = 3555;

// The column boxes, top to bottom, each with the column it writes.
struct ColumnChoice {
  const char* name;
  const char* caption;
  int column;
};
// Boxes start at 300 twips and step 300, so Attributes, the eighth, sits at 2400, inside the
// 2715-twip frame.
constexpr ColumnChoice kColumnChoices[] = {
    {"ChkViewFilename", "Filename", TV_COL_FILENAME},
    {"ChkViewPath", "Path", TV_COL_PATH},
    {"ChkViewType", "Type", TV_COL_TYPE},
    {"ChkViewCTime", "Creation time", TV_COL_CREATED},
    {"ChkViewATime", "Accessed time", TV_COL_ACCESSED},
    {"ChkViewMTime", "Modified time", TV_COL_MODIFIED},
    {"ChkViewSize", "Size", TV_COL_SIZE},
    {"ChkViewAtt", "Attributes", TV_COL_ATTRIB},
};

// Makes a group box with a Latin-1 caption and object name; the caller places it.
QGroupBox* NewFrame(QWidget* parent, const char* name, const char* caption) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

QRadioButton* NewOption(QWidget* parent, const char* name, const char* caption) {
  auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
  option->setObjectName(QString::fromLatin1(name));
  return option;
}

}  // namespace

// Tool window with a title and a close button only, fixed at its twips size. Tab is preselected,
// and the Other box starts out holding "|".
SaveWindow::SaveWindow() : ProgramDialog(QStringLiteral("frmSave")) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Save file selection to file"));
  setFont(DialogFont());
  ResizeTwips(this, kClientWidth, kClientHeight);
  // Fixed right after sizing, so the user cannot resize the dialog.
  setFixedSize(size());

  file_frame_ = NewFrame(this, "FraFile", " Target filename ");
  SetGeometryTwips(file_frame_, 60, 0, 4935, 735);
  file_ = new QLineEdit(file_frame_);
  file_->setObjectName(QStringLiteral("txtFile"));
  SetGeometryTwips(file_, 120, 300, 4080, 315);
  browse_ = NewButton(file_frame_, "comFile", "...", "Select a output filename");
  browse_->setAccessibleName(QStringLiteral("Choose the file"));  // not read as its dots
  SetGeometryTwips(browse_, 4320, 285, 495, 345);

  infos_ = NewFrame(this, "fraInfos", " File infos ");
  SetGeometryTwips(infos_, 60, 780, 2415, 2715);
  int top = 300;
  for (const ColumnChoice& choice : kColumnChoices) {
    auto* check = new QCheckBox(QString::fromLatin1(choice.caption), infos_);
    check->setObjectName(QString::fromLatin1(choice.name));
    SetGeometryTwips(check, 180, top, 2115, 255);
    columns_.push_back({check, choice.column});
    top += 300;
  }

  separator_frame_ = NewFrame(this, "fraSeparator", " Field separator ");
  SetGeometryTwips(separator_frame_, 2580, 780, 2415, 1335);
  tab_ = NewOption(separator_frame_, "optTab", "Tabulation");
  SetGeometryTwips(tab_, 180, 300, 2115, 255);
  comma_ = NewOption(separator_frame_, "optComma", "Comma");
  SetGeometryTwips(comma_, 180, 600, 2115, 255);
  other_ = NewOption(separator_frame_, "optOther", "Other");
  SetGeometryTwips(other_, 180, 900, 915, 255);
  other_text_ = new QLineEdit(QStringLiteral("|"), separator_frame_);
  other_text_->setObjectName(QStringLiteral("txtOther"));
  SetGeometryTwips(other_text_, 1140, 870, 1095, 315);

  save_ = NewButton(this, "comSave", "Save", "Saveto output file");
  SetGeometryTwips(save_, 2580, 3120, 1155, 375);
  done_ = NewButton(this, "comDone", "Cancel", "Exit");
  SetGeometryTwips(done_, 3840, 3120, 1155, 375);

  connect(browse_, &QPushButton::clicked, this, [this] { comFile_Click(); });
  connect(save_, &QPushButton::clicked, this, [this] { comSave_Click(); });
  connect(done_, &QPushButton::clicked, this, [this] { comDone_Click(); });
  // A radio button emits toggled both when it is turned off and when it is turned on; only the one
  // turned on runs UpdateSeparator, under its own routine name.
  connect(tab_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) UpdateSeparator("optTab_Click");
  });
  connect(comma_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) UpdateSeparator("optComma_Click");
  });
  connect(other_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) UpdateSeparator("optOther_Click");
  });
  // Focus-in on the Other box is caught in eventFilter so that its text gets selected.
  other_text_->installEventFilter(this);

  // Esc anywhere, also in a text box, closes without saving.
  InstallUnloadKeys(this, kModule, false);

  RunTrapped({kModule, "Form_Load"}, [&] {
    // Checking Tab here greys the Other box, both through the toggled handler and through the call
    // that follows.
    tab_->setChecked(true);
    UpdateSeparator("Form_Load");
  });
}

SaveWindow::~SaveWindow() { RunUnloadSteps(); }

// Returns false for a null list, with nothing stored. p_flags is indexed by column, so it must
// hold at least TV_COLUMN_COUNT entries, and only a flag of exactly 1 enables a box. Filename is
// always enabled and checked, and the other boxes keep the unchecked state they were built with.
bool SaveWindow::Initialize(VirtualListView* p_list, std::span<const uint8_t> p_flags) {
  return Trapped({kModule, "Initialize"}, false, [&] {
    if (p_list == nullptr) return false;
    if (p_flags.size() < TV_COLUMN_COUNT) {
      throw std::invalid_argument("The column flags do not reach the last column");
    }
    CForm = p_list;
    // A column the list does not show can never be written.
    for (const ColumnBox& box : columns_) {
      if (box.column == TV_COL_FILENAME) {
        box.check->setEnabled(true);
        box.check->setChecked(true);
      } else {
        box.check->setEnabled(p_flags[box.column] == 1);
      }
    }
    return true;
  });
}

// A null list shows nothing. The dialog is modal, so exec returns only once the dialog is unloaded
// or closed.
void SaveWindow::Run(QWidget* main_window, VirtualListView* list, std::span<const uint8_t> flags) {
  if (list == nullptr) return;
  // QPointer turns null if the window is destroyed during exec, so Unload is called only on a
  // window that still exists.
  QPointer<SaveWindow> window = new SaveWindow;
  if (window->Initialize(list, flags)) {
    CenterForm(window, main_window);
    SetOwner(window, main_window);
    window->exec();
  }
  if (window) window->Unload();
}

// Drops the list reference, so comSave_Click on this window throws instead of using the list.
void SaveWindow::UnloadSteps() { CForm = nullptr; }

// "Other" alone takes a typed separator; its box looks shut otherwise.
void SaveWindow::UpdateSeparator(const char* routine) {
  RunTrapped({kModule, routine}, [&] {
    const bool typed = other_->isChecked();
    other_text_->setEnabled(typed);
    QPalette palette = other_text_->palette();
    // Window colour while a separator may be typed, button-face colour while the box is disabled.
    palette.setColor(QPalette::Base, SysColor(typed ? kSysWindow : kSysButtonFace));
    other_text_->setPalette(palette);
  });
}

// Typing replaces the whole separator. Selected once the click that gave
// the focus has been handled, since that click would place the caret.
void SaveWindow::txtOther_GotFocus() {
  RunTrapped({kModule, "txtOther_GotFocus"}, [&] {
    QMetaObject::invokeMethod(other_text_, &QLineEdit::selectAll, Qt::QueuedConnection);
  });
}

bool SaveWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only focus-in on the Other box is acted on, and every event still reaches the base filter.
  if (watched == other_text_ && event->type() == QEvent::FocusIn) txtOther_GotFocus();
  return ProgramDialog::eventFilter(watched, event);
}

void SaveWindow::comFile_Click() {
  RunTrapped({kModule, "comFile_Click"}, [&] {
    QByteArray start = GetRegistryValue(setting::kWorkDir, DefaultSetting(setting::kWorkDir));
    // A trailing slash is chopped unless the value is just "/": /home/u/ becomes /home/u.
    if (start.size() > 1 && start.endsWith('/')) start.chop(1);
    FileDialogRequest request;
    request.flags = kDialogHideReadOnly;
    request.filterIndex = 1;
    request.bufferSize = 4096;
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    request.startFolder = QFile::decodeName(start);
    request.defaultExtension = QStringLiteral("txt");
    request.title = QStringLiteral("Select a target filename");
    request.okCaption = QStringLiteral("Select");
    request.cancelCaption = QStringLiteral("Cancel");
    request.owner = this;
    QString file;
    QString folder;
    // A cancelled dialog or an empty choice leaves both the box and the stored work folder
    // unchanged.
    if (!ShowDialog(request, file, folder) || file.isEmpty()) return;
    file_->setText(file);
    // The chosen folder becomes the start folder for the next browse.
    SetRegistryValue(setting::kWorkDir, QFile::encodeName(folder));
  });
}

// Tab, comma, or the typed text encoded as UTF-8, which may be longer than one character.
QByteArray SaveWindow::Separator() const {
  if (tab_->isChecked()) return QByteArrayLiteral("\t");
  if (comma_->isChecked()) return QByteArrayLiteral(",");
  return other_text_->text().toUtf8();
}

void SaveWindow::comSave_Click() {
  RunTrapped({kModule, "comSave_Click"}, [&] {
    // Only emptiness is checked here, and the window stays open for another name.
    if (file_->text().isEmpty()) {
      ShowOutcome(QStringLiteral("A valid target filename must be specified !"),
                  QStringLiteral("Save Failed"), kIconError);
      return;
    }
    if (!CForm) throw std::runtime_error("There is no list to save");
    // The window stays open for another name.
    if (!OutputMayBeWritten(this, QFile::encodeName(file_->text()))) return;
    Application* application = Application::Instance();
    if (application == nullptr) throw std::runtime_error("The application object does not exist");
    // The state column is always written. Each column box then writes 1 or 0, so a disabled,
    // unchecked box writes 0.
    ColumnFlags columns{};
    columns[TV_COL_STATE] = 1;
    for (const ColumnBox& box : columns_) columns[box.column] = box.check->isChecked() ? 1 : 0;
    // The list number of the viewed list picks which engine list is written.
    const auto list = static_cast<ListId>(CForm->m_list_nbr);
    Engine& engine = application->engine();
    int32_t saved = -1;
    int32_t selected = -1;
    {
      // A second "Save" pressed while the engine writes must not reach it.
      LongCommand inside(this, false);
      saved = engine.SaveSelection(list, QFile::encodeName(file_->text()), Separator(), columns);
      // The selected count is read for the same list while still inside the long command.
      selected = engine.GetCount(list, 1);
    }
    // A refused save (-1) is never a success, even against a refused count.
    if (saved >= 0 && saved == selected) {
      ShowOutcome(
          QStringLiteral("The selected files information has been successfully saved to file."),
          QStringLiteral("Save succeeded"), kIconInformation);
    } else {
      ShowOutcome(
          QStringLiteral(
              "An error occurred during the save operation. Not all entries could be saved."),
          QStringLiteral("Save Failed"), kIconError);
    }
    // Unloads after either message; only an empty name or a refused target keeps the window open.
    Unload();
  });
}

void SaveWindow::comDone_Click() {
  RunTrapped({kModule, "comDone_Click"}, [&] { Unload(); });
}

// Shows an OK-only message, with the caller's icon, owned by and placed against this dialog.
void SaveWindow::ShowOutcome(const QString& message, const QString& title, int icon) {
  MessageRequest request;
  request.message = message;
  request.title = title;
  request.icon = icon;
  request.buttons = kAnswerOk;
  request.referenceForm = this;
  request.owner = this;
  DisplayMessage(request);
}

}  // namespace tenvik::program
