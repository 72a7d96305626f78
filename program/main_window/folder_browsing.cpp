// The routes into a folder listing: a left click on a folder of the tree,
// "Search" with the typed path, "Apply" with the typed pattern; the hover
// hint of the tree; and Shift, held while the window has the keys, which
// makes the next tree click or Search list the sub-folders too.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "main_window/folder_tree.h"
#include "main_window/main_window.h"
#include "services/errors/report_error.h"
#include "services/general/string_history.h"
#include "services/messages/display_message.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_keys.h"
#include "services/windows/event_hook.h"

namespace tenvik::program {

namespace {

bool IsHome(const QString& typed) {
  return typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"));
}

// Sees the Shift key pressed and released in any widget of one window,
// before the widget does (a form's key preview, for both directions).
class ShiftWatch : public QObject {
 public:
  ShiftWatch(QWidget* window, std::function<void(bool down, int shift_state)> handler)
      : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()) {
      return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Shift || key->isAutoRepeat()) return false;
    // Only the widget with the focus: an unanswered key travels on to the
    // parents, each of which this filter would see again.
    if (watched != QApplication::focusWidget() && watched != window_) return false;
    if (static_cast<QWidget*>(watched)->window() != window_) return false;
    handler_(type == QEvent::KeyPress, ShiftState(key->modifiers(), type == QEvent::KeyPress));
    return false;
  }

 private:
  // Bit 1 Shift, 2 Ctrl, 4 Alt, as held after the key's own change.
  static int ShiftState(Qt::KeyboardModifiers held, bool shift_down) {
    return (shift_down ? 1 : 0) | ((held & Qt::ControlModifier) ? 2 : 0) |
           ((held & Qt::AltModifier) ? 4 : 0);
  }

  QWidget* window_;
  std::function<void(bool, int)> handler_;
};

}  // namespace

void MainWindow::ConnectFolderBrowsing() {
  connect(ui.comGo, &QPushButton::clicked, this, &MainWindow::comGo_Click);
  connect(ui.comFilter, &QPushButton::clicked, this, &MainWindow::comFilter_Click);
  // An editable combo box "activates" the item equal to its text when its
  // field loses the focus, as if it were picked: leaving the pattern field
  // for "Apply" would list the folder twice. Only a pick lists.
  QObject::disconnect(ui.cboFolderFile->lineEdit(), &QLineEdit::editingFinished, ui.cboFolderFile,
                      nullptr);
  HookEvents(ui.comFilter, [this](QEvent* event) {
    if (event->type() == QEvent::FocusOut) comFilter_LostFocus();
    return false;
  });
  HookEvents(ui.treFolder, [this](QEvent* event) {
    if (event->type() == QEvent::FocusOut) treFolder_LostFocus();
    return false;
  });
  // Told once the tree has done opening it, outside the view's own steps.
  connect(
      ui.treFolder, &FolderTree::FolderUnanswered, this,
      [this](const QByteArray& folder, const QString& silence) {
        const QString crlf = QStringLiteral("\r\n");
        ShowMessage(this,
                    QFile::decodeName(folder) + crlf + crlf + silence +
                        QStringLiteral(", so the folders in it are not shown.") + crlf +
                        QStringLiteral("Open it again once it answers."),
                    QStringLiteral("No answer"), kIconWarning);
      },
      Qt::QueuedConnection);
  ui.treFolder->viewport()->setMouseTracking(true);
  HookEvents(ui.treFolder->viewport(), [this](QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
      treFolder_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
      return false;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = mouse->position().toPoint();
    // A press beside the folders (an arrow that opens one) is the tree's.
    if (!ui.treFolder->FolderAt(point).isValid()) return false;
    ui.treFolder->setFocus(Qt::MouseFocusReason);
    treFolder_MouseDown(ButtonBits(mouse->button()), point);
    return true;
  });
  new ShiftWatch(this, [this](bool down, int shift_state) {
    if (down) {
      Form_KeyDown(kVkShift, shift_state);
    } else {
      Form_KeyUp(kVkShift, shift_state);
    }
  });
}

void MainWindow::comGo_Click() {
  RunTrapped({"frmMain", "comGo_Click", "", true}, [&] {
    const QString output = OutputFileArgument();
    const QString path = TypedText(ui.cboFullPath, kPathPlaceholder);
    if (path.isEmpty()) return;
    const bool recurse = m_shift_recurse || ui.chkRecurse->isChecked();
    if (!ListFolder(TypedFolderPath(path), recurse, output)) return;
    AddToStringList(m_paths, ui.cboFullPath->currentText());
    LoadComboWithStringList(m_paths, ui.cboFullPath, false);
  });
}

QByteArray MainWindow::TypedFolderPath(const QString& typed) const {
  const auto known = m_exact_folders.constFind(typed);
  if (known != m_exact_folders.cend()) return *known;
  if (IsHome(typed)) return QFile::encodeName(QDir::homePath() + typed.mid(1));
  if (typed.startsWith(QLatin1Char('/')) || m_current_folder_path.isEmpty()) {
    return QFile::encodeName(typed);
  }
  return JoinedPath(m_current_folder_path, QFile::encodeName(typed));
}

void MainWindow::SetShownFolder(const QByteArray& folder) {
  m_current_folder_path = folder;
  m_current_folder = QFile::decodeName(folder);
  // Typed back, the shown text would name another folder (or none).
  if (QFile::encodeName(m_current_folder) != folder) m_exact_folders[m_current_folder] = folder;
}

bool MainWindow::ListFolder(const QByteArray& folder, bool recurse, const QString& output) {
  if (m_listing) return false;
  SetShownFolder(folder);
  ui.fraFolder->setTitle(QStringLiteral(" Content of '") + m_current_folder + QStringLiteral("' ") +
                         (recurse ? QStringLiteral("(and sub-folders)") : QString()));
  const QString pattern = TypedText(ui.cboFolderFile, kPatternPlaceholder);
  return DisplayFile(
      JoinedPath(folder, pattern.isEmpty() ? QByteArray("*.*") : QFile::encodeName(pattern)),
      recurse, output);
}

QByteArray MainWindow::PatternSpec(const QString& pattern) const {
  const QByteArray bytes = QFile::encodeName(pattern);
  if (!m_current_folder_path.isEmpty()) return JoinedPath(m_current_folder_path, bytes);
  // A whole path typed into the pattern field stands as it is.
  if (pattern.startsWith(QLatin1Char('/'))) return bytes;
  return ui.treFolder->CurrentFolderPath() + '/' + bytes;
}

void MainWindow::comFilter_Click() {
  RunTrapped({"frmMain", "comFilter_Click", "", true}, [&] {
    const QString output = OutputFileArgument();
    const QString pattern = TypedText(ui.cboFolderFile, kPatternPlaceholder);
    if (pattern.isEmpty()) return;
    if (!DisplayFile(PatternSpec(pattern), ui.chkRecurse->isChecked(), output)) return;
    AddToStringList(m_patterns, pattern);
    LoadComboWithStringList(m_patterns, ui.cboFolderFile, false);
  });
}

void MainWindow::comFilter_LostFocus() {
  RunTrapped({"frmMain", "comFilter_LostFocus", "", true},
             [&] { Panel(QStringLiteral("TEXT"))->setText(QString()); });
}

void MainWindow::treFolder_LostFocus() {
  RunTrapped({"frmMain", "treFolder_LostFocus", "", true},
             [&] { Panel(QStringLiteral("TEXT"))->setText(QString()); });
}

void MainWindow::treFolder_MouseDown(int button, const QPoint& point) {
  RunTrapped({"frmMain", "treFolder_MouseDown", "", true}, [&] {
    if (m_loading || m_listing) return;
    const QModelIndex item = ui.treFolder->FolderAt(point);
    if (!item.isValid()) return;
    ui.treFolder->SetCurrentFolder(ui.treFolder->ItemKey(item));
    if (button != kButtonLeft) return;
    const QString output = OutputFileArgument();
    const bool recurse = m_shift_recurse || ui.chkRecurse->isChecked();
    ListFolder(ui.treFolder->ItemPath(item), recurse, output);
  });
}

void MainWindow::treFolder_MouseMove(const QPoint& point) {
  RunTrapped({"frmMain", "treFolder_MouseMove", "", true}, [&] {
    const QModelIndex item = ui.treFolder->FolderAt(point);
    if (!item.isValid()) return;
    QString path = QFile::decodeName(ui.treFolder->ItemPath(item));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    Panel(QStringLiteral("TEXT"))->setText(path);
  });
}

void MainWindow::Form_KeyDown(int key_code, int shift_state) {
  RunTrapped({"frmMain", "Form_KeyDown", "", true}, [&] {
    if (ui.chkRecurse->isChecked() || key_code != kVkShift || shift_state != 1) return;
    Panel(QStringLiteral("REC"))->setText(QStringLiteral("REC"));
    m_shift_recurse = true;
  });
}

void MainWindow::Form_KeyUp(int key_code, int shift_state) {
  RunTrapped({"frmMain", "Form_KeyUp", "", true}, [&] {
    if (ui.chkRecurse->isChecked() || key_code != kVkShift || shift_state != 0) return;
    Panel(QStringLiteral("REC"))->setText(QString());
    m_shift_recurse = false;
  });
}

}  // namespace tenvik::program
