// The fields above the folder list and the option boxes that switch whole
// panels: the path and pattern combo boxes (their placeholder texts, the
// hint in the "TEXT" panel while they have the focus, Enter for Search and
// Apply, a pattern picked from the list), the recursion box, and the
// numbering, tags and list-file boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "main_window/folder_tree.h"
#include "main_window/main_window.h"
#include "services/errors/report_error.h"
#include "services/windows/event_hook.h"

namespace tenvik::program {

// The placeholder is the field's real text rather than a Qt placeholder text, so a field holding
// exactly this string counts as empty for TypedText and the focus handlers.
const QString MainWindow::kPathPlaceholder = QStringLiteral("<type a local or remote path>");
const QString MainWindow::kPatternPlaceholder = QStringLiteral("<type a file pattern to match>");

// The option boxes answer toggled, so a setChecked made in code runs their handlers just as a user
// click does.
void MainWindow::ConnectFolderFields() {
  HookPathField(ui.cboFullPath, kPathPlaceholder, ui.comGo, "cboFullPath");
  HookPathField(ui.cboFolderFile, kPatternPlaceholder, ui.comFilter, "cboFolderFile");
  connect(ui.cboFolderFile, &QComboBox::activated, this, &MainWindow::cboFolderFile_Click);
  connect(ui.chkRecurse, &QCheckBox::toggled, this, &MainWindow::chkRecurse_Click);
  connect(ui.chkNumber, &QCheckBox::toggled, this, &MainWindow::chkNumber_Click);
  connect(ui.chkBlockUseTags, &QCheckBox::toggled, this, &MainWindow::chkBlockUseTags_Click);
  connect(ui.chkFileInput, &QCheckBox::toggled, this, &MainWindow::chkFileInput_Click);
  connect(ui.chkFileOutput, &QCheckBox::toggled, this, &MainWindow::chkFileOutput_Click);
}

// Gives the field's text, or an empty string while the placeholder stands in it; every caller here
// treats empty as nothing typed and stops.
QString MainWindow::TypedText(const QComboBox* combo, const QString& placeholder) {
  const QString text = combo->currentText();
  return text == placeholder ? QString() : text;
}

// The text of txtFileOutput only while chkFileOutput is checked, otherwise an empty string.
QString MainWindow::OutputFileArgument() const {
  return ui.chkFileOutput->isChecked() ? ui.txtFileOutput->text() : QString();
}

// The routine names are built from the prefix ("cboFullPath" gives "cboFullPath_GotFocus") and
// captured by value, so they outlive this call for the hook.
void MainWindow::HookPathField(QComboBox* combo, const QString& placeholder, QPushButton* on_enter,
                               const char* routine_prefix) {
  const QByteArray got_focus = QByteArray(routine_prefix) + "_GotFocus";
  const QByteArray lost_focus = QByteArray(routine_prefix) + "_LostFocus";
  const QByteArray key_press = QByteArray(routine_prefix) + "_KeyPress";
  HookEvents(combo, [=, this](QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
      // The combo box's own list taking and giving back the focus is no
      // move of the focus for the user.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
      const bool in = type == QEvent::FocusIn;
      // On entry the placeholder is cleared so typing starts on an empty field, otherwise the
      // whole text is selected for replacing; on leaving, an empty field gets the placeholder
      // back. The TEXT panel shows the field's tooltip only while the field has the focus.
      RunTrapped({"frmMain", (in ? got_focus : lost_focus).constData(), "", true}, [&] {
        if (in) {
          if (combo->currentText() == placeholder) {
            combo->setEditText(QString());
          } else if (combo->lineEdit() != nullptr) {
            combo->lineEdit()->selectAll();
          }
          Panel(QStringLiteral("TEXT"))->setText(combo->toolTip());
        } else {
          if (combo->currentText().isEmpty()) combo->setEditText(placeholder);
          Panel(QStringLiteral("TEXT"))->setText(QString());
        }
      });
      // The focus event still goes on to the combo box itself.
      return false;
    }
    if (type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      // Clicking the button runs its clicked handler (comGo_Click or comFilter_Click), so Enter
      // does exactly what a mouse click on Search or Apply does.
      RunTrapped({"frmMain", key_press.constData(), "", true}, [&] { on_enter->click(); });
      return true;  // Enter inserts nothing into the field
    }
    return false;
  });
}

// A pattern picked from the list is applied at once, as with Apply, but unlike comFilter_Click it
// is not added again to the pattern history.
void MainWindow::cboFolderFile_Click() {
  RunTrapped({"frmMain", "cboFolderFile_Click", "", true}, [&] {
    const QString output = OutputFileArgument();
    const QString pattern = TypedText(ui.cboFolderFile, kPatternPlaceholder);
    if (pattern.isEmpty()) return;
    DisplayFile(PatternSpec(pattern), ui.chkRecurse->isChecked(), output);
  });
}

// Relists the shown folder with the new recursion; an empty pattern stands for "*.*", and nothing
// is listed while no folder has been shown yet, though the REC panel still follows the box.
void MainWindow::chkRecurse_Click() {
  RunTrapped({"frmMain", "chkRecurse_Click", "", true}, [&] {
    const bool recurse = ui.chkRecurse->isChecked();
    Panel(QStringLiteral("REC"))->setText(recurse ? QStringLiteral("REC") : QString());
    const QString output = OutputFileArgument();
    QString pattern = TypedText(ui.cboFolderFile, kPatternPlaceholder);
    if (pattern.isEmpty()) pattern = QStringLiteral("*.*");
    if (!m_current_folder_path.isEmpty()) {
      DisplayFile(JoinedPath(m_current_folder_path, QFile::encodeName(pattern)), recurse, output);
    }
  });
}

void MainWindow::chkNumber_Click() {
  RunTrapped({"frmMain", "chkNumber_Click", "", true}, [&] { set_numbering_access(); });
}

// The tags and block search frames are shown alternately, exactly one visible; the menu and block
// access are recomputed only after the visibility has changed.
void MainWindow::chkBlockUseTags_Click() {
  RunTrapped({"frmMain", "M_Tag_Click", "", true}, [&] {
    const bool tags = ui.chkBlockUseTags->isChecked();
    ui.fraTagsFind->setVisible(tags);
    ui.fraBlockFind->setVisible(!tags);
    set_tagmenu_access();
    set_block_access();
  });
}

void MainWindow::chkFileInput_Click() {
  RunTrapped({"frmMain", "chkFileInput_Click", "", true}, [&] { set_input_file_access(); });
}

void MainWindow::chkFileOutput_Click() {
  RunTrapped({"frmMain", "chkFileOutput_Click", "", true}, [&] { set_output_file_access(); });
}

}  // namespace tenvik::program
