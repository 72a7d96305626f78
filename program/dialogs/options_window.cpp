/*
 * Builds the modal Options dialog and keeps the external editor's command line. The constructor
 * lays out every control in twips and fills the box from EditorCommand(), then runs comMore_Click
 * once so the window opens collapsed. Browsing for a program only changes the box's text and the
 * remembered work folder. Done, or Enter anywhere, writes the box's text both to the "Editor"
 * setting and to EditorCommand() and then unloads the window.
 */
#include "dialogs/options_window.h"
#include "dialogs/dialog_controls.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "services/general/program_values.h"
#include "services/errors/report_error.h"
#include "services/file_dialog/dialog_folders.h"
#include "services/file_dialog/show_dialog.h"
#include "services/messages/center_form.h"
#include "services/settings/settings.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmOptions";
constexpr int kClientWidth = 5295;
// kUsageHeight is exactly what comMore_Click adds or removes: 5055 - 3855 = 1200 twips collapsed,
// which is also the panel's top.
constexpr int kClientHeight = 5055;  // with the " Usage " panel
constexpr int kUsageHeight = 3855;
const QString kMore = QStringLiteral("More >>");
const QString kLess = QStringLiteral("Less <<");

// One label of the usage panel; left, top and height are twips inside the panel, and the width is
// derived from the left edge.
struct UsageLine {
  const char* name;
  const char* text;
  int left;
  int top;
  int height;
};
// Top to bottom. The examples name this system's opener in place of a
// Windows program path.
constexpr UsageLine kUsage[] = {
    {"Label1",
     "Provide the filename of the program to use to edit text files with the appropriate "
     "parameters, for example :",
     120, 255, 420},
    {"Label2", "/usr/bin/xdg-open  %F ", 360, 705, 255},
    {"Label3",
     "Where %F is the full path name of the file to be edited. This instructs Mervo Find and "
     "Replace to replace %F with the full path of the file in the context of the invokation of "
     "the 'Edit' command. The following parameters can also be provided :",
     120, 1020, 1140},
    {"Label4", "%P : the file path only", 360, 2220, 255},
    {"Label5", "%N : the filename name only", 360, 2490, 255},
    {"Label7", "The following command is equivalent to the example provided above :", 120, 2850,
     420},
    {"Label6", "/usr/bin/xdg-open  %P/%N ", 360, 3330, 255},
};

// A chosen program whose path holds a blank or a tab is put in double
// quotes, so that the command's first word stays the whole path.
QString CommandWord(const QString& path) {
  // A path with a blank that already holds a double quote is returned unchanged. For example,
  // "/opt/my editor" becomes "\"/opt/my editor\"", while "/usr/bin/vi" passes as it is.
  const bool blank = path.contains(QLatin1Char(' ')) || path.contains(QLatin1Char('\t'));
  if (!blank || path.contains(QLatin1Char('"'))) return path;
  return QLatin1Char('"') + path + QLatin1Char('"');
}

}  // namespace

OptionsWindow::OptionsWindow() : ProgramDialog(QStringLiteral("frmOptions")) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Options"));
  setFont(DialogFont());
  ResizeTwips(this, kClientWidth, kClientHeight);
  setFixedSize(size());

  editor_frame_ = new QGroupBox(this);
  editor_frame_->setObjectName(QStringLiteral("FraEditor"));
  SetGeometryTwips(editor_frame_, 60, 0, 5175, 1215);
  editor_ = new QLineEdit(editor_frame_);
  editor_->setObjectName(QStringLiteral("txtEditor"));
  // Its frame has no caption: a screen reader reads this.
  editor_->setAccessibleName(QStringLiteral("Editor"));
  SetGeometryTwips(editor_, 120, 210, 4155, 330);
  browse_ = NewButton(editor_frame_, "comEditor", QStringLiteral("..."));
  browse_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  browse_->setToolTip(QStringLiteral("Select an editor executable file"));
  browse_->setAccessibleName(QStringLiteral("Choose the editor"));  // not read as its dots
  SetGeometryTwips(browse_, 4335, 195, 735, 360);
  // The button starts with the "Less" caption so that the load step's comMore_Click takes the
  // collapsing branch: the caption becomes "More >>" and the height drops by kUsageHeight.
  more_ = NewButton(editor_frame_, "comMore", kLess);
  SetGeometryTwips(more_, 120, 690, 1095, 375);
  done_ = NewButton(editor_frame_, "comDone", QStringLiteral("Done"));
  done_->setToolTip(QStringLiteral("Save and exit"));
  SetGeometryTwips(done_, 3975, 690, 1095, 375);

  usage_ = new QGroupBox(QStringLiteral(" Usage "), this);
  usage_->setObjectName(QStringLiteral("fraUsage"));
  SetGeometryTwips(usage_, 60, 1200, 5175, kUsageHeight - 60);
  for (const UsageLine& line : kUsage) {
    auto* label = new QLabel(QString::fromLatin1(line.text), usage_);
    label->setObjectName(QString::fromLatin1(line.name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every label ends at 5055 twips; for example, left 360 gives a width of 4695.
    SetGeometryTwips(label, line.left, line.top, 5055 - line.left, line.height);
  }

  connect(more_, &QPushButton::clicked, this, [this] { comMore_Click(); });
  connect(browse_, &QPushButton::clicked, this, [this] { comEditor_Click(); });
  connect(done_, &QPushButton::clicked, this, [this] { comDone_Click(); });

  // Esc closes without saving; Enter saves and closes.
  InstallUnloadKeys(this, kModule, false);
  // Enter is caught whatever control has the focus and is consumed by returning true, so no
  // button's default action runs as well.
  InstallKeyPreview(this, [this](QKeyEvent* event) {
    if (!IsEnterKey(event)) return false;
    RunTrapped({kModule, "Form_KeyPress"}, [&] {
      comDone_Click();
      QCoreApplication::processEvents();
    });
    return true;
  });

  RunTrapped({kModule, "Form_Load"}, [&] {
    editor_->setText(EditorCommand());
    comMore_Click();
  });
}

OptionsWindow::~OptionsWindow() { RunUnloadSteps(); }

// exec blocks until the window is unloaded by Done, Esc or the close box.
void OptionsWindow::ShowOptions(QWidget* main_window) {
  auto* window = new OptionsWindow;
  CenterForm(window, main_window);
  SetOwner(window, main_window);
  window->exec();
}

// The panel comes and goes with the window's height; nothing is hidden.
void OptionsWindow::comMore_Click() {
  RunTrapped({kModule, "comMore_Click"}, [&] {
    // The twips are converted on the window's current screen at each click, so the amount added
    // and the amount removed match as long as the screen stays the same.
    const int change = TwipsToPixels(kUsageHeight, ScreenOf(this));
    // The caption doubles as the panel state; a caption equal to neither constant changes nothing.
    if (more_->text() == kMore) {
      more_->setText(kLess);
      setFixedHeight(height() + change);
      usage_->show();
    } else if (more_->text() == kLess) {
      more_->setText(kMore);
      setFixedHeight(height() - change);
      // Below the window's foot: hidden, as nothing of it shows.
      usage_->hide();
    }
  });
}

void OptionsWindow::comEditor_Click() {
  RunTrapped({kModule, "comEditor_Click"}, [&] {
    FileDialogRequest request;
    request.flags = kDialogHideReadOnly;
    request.filterIndex = 1;
    request.bufferSize = 4096;
    request.filter = QStringLiteral("All files (*.*)|*.*|");
    request.startFolder = DialogStartFolder(setting::kWorkDir);
    request.title = QStringLiteral("Select a File Editor Application");
    request.okCaption = QStringLiteral("Select");
    request.cancelCaption = QStringLiteral("Cancel");
    request.owner = this;
    QString file;
    QString folder;
    // A cancelled dialog or an empty file name leaves both the box and the work-folder setting
    // untouched.
    if (!ShowDialog(request, file, folder) || file.isEmpty()) return;
    editor_->setText(CommandWord(file));
    // The folder is kept under kWorkDir, which is where the next browse's start folder is read
    // from.
    SetRegistryValue(setting::kWorkDir, QFile::encodeName(folder));
  });
}

// Saved as typed, without a test of its content; a setting that cannot be
// written leaves the stored value, but the program's command changes.
void OptionsWindow::comDone_Click() {
  RunTrapped({kModule, "comDone_Click"}, [&] {
    const QString command = editor_->text();
    // The setting is written before the in-memory command changes. Unload comes last, so the box's
    // text is read while the window still stands.
    SetRegistryValue(setting::kEditor, command.toUtf8());
    EditorCommand() = command;
    Unload();
  });
}

}  // namespace tenvik::program
