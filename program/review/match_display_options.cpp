// frmMatch's display options (text lines split at CR LF or LF, or a
// hexadecimal dump of a chosen width; line numbers; fixed or proportional
// font), all laid out and painted by the engine, and the match extract.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/viewer_busy.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/file_dialog/show_dialog.h"
#include "services/files/reserved_files.h"
#include "services/messages/display_message.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmMatch";
const QString kDefaultHexWidth = QStringLiteral("16");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kLf = QByteArrayLiteral("\n");

}  // namespace

int MatchWindow::HexWidthValue() const {
  // The number the text starts with (after blanks); 0 when it holds none.
  const QString text = c_.txtHexNbr->text().trimmed();
  qsizetype digits = 0;
  while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128) ++digits;
  return digits == 0 ? 0 : text.left(digits).toInt();
}

QByteArray MatchWindow::ChosenSeparator() const {
  return c_.optCrLf->isChecked() ? kCrLf : kLf;
}

void MatchWindow::SetHexControls(bool on) {
  c_.txtHexNbr->setEnabled(on);
  c_.comHexNbr->setEnabled(on);
  c_.labHexCol->setEnabled(on);
  QPalette palette = c_.txtHexNbr->palette();
  palette.setColor(QPalette::Base, SysColor(on ? kSysWindow : kSysButtonFace));
  c_.txtHexNbr->setPalette(palette);
  c_.optCrLf->setEnabled(!on);
  c_.optLf->setEnabled(!on);
  c_.chkFont->setEnabled(!on);
}

void MatchWindow::StartBusy(bool disable_window) {
  SetViewerHourglass(true);
  app_.chronometer().Startup(QStringLiteral("hh:mm:ss"), true);
  if (disable_window) OwnerGate::SetEnabled(this, false);
  QCoreApplication::processEvents();
}

void MatchWindow::ClosingSteps() {
  app_.chronometer().Shutdown();
  SetViewerHourglass(false);
  OwnerGate::SetEnabled(this, true);
}

void MatchWindow::chkHexa_Click() {
  RunTrapped({kModule, "chkHexa_Click"}, [&] {
    if (m_loading || m_obj == nullptr) return;
    const bool on = c_.chkHexa->isChecked();
    engine_.set_view_hex_width(on ? HexWidthValue() : 0);
    StartBusy(true);
    SetHexControls(on);
    // The run's inside flag stays: a layout rebuilt without it would show
    // every match as an excluded area.
    engine_.build_match_view(ChosenSeparator(), engine_.RunInside());
    m_obj->Paint(0, 0, ShowLines(), FixedFont());
    UpdateLineCount();
    VL_Match->SetActiveItem(0);
    VL_Match->SetHotItem(0);
    VL_Match->SetVisible(0);
    // The rebuilt view keeps the match it showed as current: it shows the
    // list's now, or it would draw and tell another match than the list.
    engine_.select_view_match(0, nullptr, nullptr);
    set_navigation(0);
  });
  ClosingSteps();
}

void MatchWindow::comHexNbr_Click() {
  RunTrapped({kModule, "comHexNbr_Click"}, [&] {
    if (m_initializing || m_obj == nullptr) return;
    engine_.set_view_hex_width(c_.chkHexa->isChecked() ? HexWidthValue() : 0);
    StartBusy(false);
    engine_.build_match_view(ChosenSeparator(), engine_.RunInside());
    m_obj->Paint(0, 0, ShowLines(), FixedFont());
    UpdateLineCount();
  });
  ClosingSteps();
}

void MatchWindow::optSeparator_Click(QRadioButton* option, bool checked) {
  if (!checked) return;  // only a selection acts
  QRadioButton* other = option == c_.optCrLf ? c_.optLf : c_.optCrLf;
  if (other->isChecked()) {
    const QSignalBlocker quiet(other);
    other->setChecked(false);
  }
  const char* routine = option == c_.optCrLf ? "optCrLf_Click" : "optLf_Click";
  RunTrapped({kModule, routine}, [&] {
    if (m_initializing || m_obj == nullptr) return;
    StartBusy(true);
    engine_.build_match_view(option == c_.optCrLf ? kCrLf : kLf, engine_.RunInside());
    m_obj->Refresh(ShowLines(), FixedFont());
    UpdateLineCount();
  });
  ClosingSteps();
}

void MatchWindow::RepaintWithFlags() {
  RunTrapped({kModule, sender() == c_.chkLines ? "chkLines_Click" : "chkFont_Click"}, [&] {
    if (m_obj != nullptr) m_obj->Refresh(ShowLines(), FixedFont());
  });
}

bool MatchWindow::HexNumberKey(QKeyEvent* event) {
  return Trapped({kModule, "txtHexNbr_KeyPress"}, true, [&] {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (c_.txtHexNbr->text().isEmpty() || HexWidthValue() < 1) {
        c_.txtHexNbr->setText(kDefaultHexWidth);
      }
      comHexNbr_Click();
      return true;  // the Enter key itself goes no further
    }
    // Editing keys, Tab and shortcuts (paste among them) pass, and
    // backspace; of the characters typed only digits.
    const QString typed = event->text();
    if (typed.isEmpty() || (event->modifiers() & Qt::ControlModifier)) return false;
    const QChar first = typed.front();
    if (typed.size() == 1 && first.unicode() < 0x20) return false;
    return !(typed.size() == 1 && first >= QLatin1Char('0') && first <= QLatin1Char('9'));
  });
}

void MatchWindow::comSave_Click() {
  RunTrapped({kModule, "comSave_Click", "", true}, [&] {
    if (VL_Match == nullptr) return;
    QByteArray folder = GetRegistryValue(setting::kWorkDir, DefaultSetting(setting::kWorkDir));
    if (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    FileDialogRequest request;
    request.title = QStringLiteral("Select a target filename");
    request.okCaption = QStringLiteral("Select");
    request.cancelCaption = QStringLiteral("Cancel");
    request.filter = QStringLiteral(
        "Text files (*.occ)|*.occ|Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    request.filterIndex = 1;
    request.defaultExtension = QStringLiteral("occ");
    request.startFolder = QFile::decodeName(folder);
    request.bufferSize = 4096;
    request.flags = kDialogHideReadOnly;
    request.owner = this;
    QString file;
    QString chosen_folder;
    if (!ShowDialog(request, file, chosen_folder) || file.isEmpty()) return;
    if (!OutputMayBeWritten(this, QFile::encodeName(file))) return;
    SetRegistryValue(setting::kWorkDir, QFile::encodeName(chosen_folder));
    SetViewerHourglass(true);
    OwnerGate::SetEnabled(this, false);
    const int32_t written = engine_.save_occurrences(QFile::encodeName(file), kCrLf);
    if (written < 0) {
      // The engine's record names the reason in the log; the user is told here.
      SetViewerHourglass(false);
      OwnerGate::SetEnabled(this, true);
      MessageRequest message;
      message.message = QStringLiteral("The selected matches could not be saved to the file ") +
                        file + QStringLiteral(" !");
      message.title = QStringLiteral("Error saving matches");
      message.icon = kIconError;
      message.buttons = kAnswerOk;
      message.focus = kAnswerOk;
      message.referenceForm = this;
      message.owner = this;
      DisplayMessage(message);
    }
  });
  SetViewerHourglass(false);
  OwnerGate::SetEnabled(this, true);
}

}  // namespace tenvik::program
