/*
 * Asks in a modal dialog for a text to search files for, with whole-word and match-case options;
 * the editable combo box lists earlier search strings. The constructor builds the controls and
 * wires the buttons, text edits and focus events. It then runs the load step, which clears the
 * answer and fills the combo. Find stores the text and the option bits in m_string, m_word and
 * m_case and adds the text to the history; Cancel clears them. Both only hide the dialog, which
 * ends exec in Ask; Ask reads the answer and then unloads the dialog.
 */
#include "dialogs/find_string_window.h"
#include "dialogs/dialog_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "services/general/program_values.h"
#include "services/general/string_history.h"
#include "services/errors/report_error.h"
#include "services/messages/center_form.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmFindString";

}  // namespace

FindStringWindow::FindStringWindow() : ProgramDialog(QStringLiteral("frmFindString")) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Find string in files"));
  setFont(DialogFont());
  ResizeTwips(this, 5415, 1095);
  setFixedSize(size());

  // Every control stands on the frame that draws the window's border.
  back_ = new QFrame(this);
  back_->setObjectName(QStringLiteral("fraBack"));
  back_->setFrameShape(QFrame::StyledPanel);
  SetGeometryTwips(back_, 0, 0, 5415, 1095);

  find_ = new QComboBox(back_);
  find_->setObjectName(QStringLiteral("TxtFind"));
  LabelForReaders(find_, QStringLiteral("Text to find"));
  find_->setEditable(true);
  // With NoInsert, Enter does not add the typed text to the list itself; the list changes only
  // when it is reloaded from the history.
  find_->setInsertPolicy(QComboBox::NoInsert);
  SetGeometryTwips(find_, 120, 120, 5175, 330);
  whole_word_ = NewCheck(back_, "ChkWholeWord", "Whole word",
                         "Matches exact words when looking for string");
  SetGeometryTwips(whole_word_, 120, 615, 1320, 285);
  match_case_ = NewCheck(back_, "ChkMatchCase", "Match Case", "Makes the search case sensitive");
  SetGeometryTwips(match_case_, 1500, 615, 1320, 285);
  done_ = NewButton(back_, "comDone", "Find", "Find string in files");
  SetGeometryTwips(done_, 2955, 570, 1110, 375);
  cancel_ = NewButton(back_, "comCancel", "Cancel", "Exit");
  SetGeometryTwips(cancel_, 4185, 570, 1110, 375);
  setTabOrder(find_, whole_word_);
  setTabOrder(whole_word_, match_case_);
  setTabOrder(match_case_, done_);
  setTabOrder(done_, cancel_);

  connect(done_, &QPushButton::clicked, this, [this] { ComDone_Click(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { comCancel_Click(); });
  connect(find_, &QComboBox::editTextChanged, this, [this] { TxtFind_Change(); });
  // Focus may land on the combo or on its line edit, so both are filtered; either one gaining
  // focus selects the whole text.
  find_->installEventFilter(this);
  find_->lineEdit()->installEventFilter(this);

  InstallUnloadKeys(this, kModule, false);
  InstallKeyPreview(this, [this](QKeyEvent* event) {
    const QWidget* focus = focusWidget();
    // Returning true consumes the key, so Enter in the text box runs Find and goes no further.
    if (IsEnterKey(event) && (focus == find_ || focus == find_->lineEdit())) {
      RunTrapped({kModule, "TxtFind_KeyPress"}, [&] { ComDone_Click(); });
      return true;
    }
    return false;
  });

  RunTrapped({kModule, "Form_Load"}, [&] {
    // The answer starts empty, so a dialog closed by Esc or the close box answers as Cancel does.
    m_string.clear();
    m_word = 0;
    m_case = 0;
    LoadCombo(true);
    // Sets the enabled state of the options and Find for the text the combo was loaded with.
    TxtFind_Change();
  });
}

FindStringWindow::~FindStringWindow() { RunUnloadSteps(); }

FindStringWindow::Answer FindStringWindow::Ask(QWidget* main_window) {
  // Each call builds a new dialog; the previous one was unloaded by the call that showed it.
  auto* dialog = new FindStringWindow;
  CenterForm(dialog, main_window);
  SetOwner(dialog, main_window);
  QPointer<FindStringWindow> guard(dialog);
  dialog->exec();
  Answer answer;
  // If the dialog was destroyed during exec, the default-constructed Answer is returned.
  if (!guard) return answer;
  // The answer is read before Unload, while the dialog still exists.
  answer = {guard->m_string, guard->m_word, guard->m_case};
  guard->Unload();
  return answer;
}

// "Find" runs also from Enter while its button is disabled; an empty text
// then hides the dialog with nothing to search and joins no history.
void FindStringWindow::ComDone_Click() {
  RunTrapped({kModule, "ComDone_Click"}, [&] {
    const QString text = find_->currentText();
    m_string = text;
    m_word = whole_word_->isChecked() ? 1 : 0;
    m_case = match_case_->isChecked() ? 1 : 0;
    // The answer is stored before the combo is reloaded from the history, so whatever the reload
    // puts in the box cannot change it.
    AddToFindStrings(text);
    hide();
  });
}

void FindStringWindow::comCancel_Click() {
  RunTrapped({kModule, "comCancel_Click"}, [&] {
    // Cancel leaves the same empty answer as the load step, so the caller sees it only as an empty
    // string.
    m_string.clear();
    m_word = 0;
    m_case = 0;
    hide();
  });
}

// The options and "Find" are usable exactly when there is a text.
void FindStringWindow::TxtFind_Change() {
  RunTrapped({kModule, "TxtFind_Change"}, [&] {
    // Only an empty text disables them; a single space counts as text.
    const bool has_text = !find_->currentText().isEmpty();
    done_->setEnabled(has_text);
    whole_word_->setEnabled(has_text);
    match_case_->setEnabled(has_text);
  });
}

void FindStringWindow::TxtFind_GotFocus() {
  RunTrapped({kModule, "TxtFind_GotFocus"}, [&] { find_->lineEdit()->selectAll(); });
}

void FindStringWindow::AddToFindStrings(const QString& text) {
  RunTrapped({kModule, "AddToFindStrings"}, [&] {
    // An empty text never enters the history, and the combo is not reloaded for it.
    if (text.isEmpty()) return;
    AddToStringList(FindStrings(), text);
    LoadCombo(false);
  });
}

void FindStringWindow::LoadCombo(bool p_select) {
  RunTrapped({kModule, "LoadCombo"},
             [&] { LoadComboWithStringList(FindStrings(), find_, p_select); });
}

bool FindStringWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) TxtFind_GotFocus();
  // The event is passed on to the base filter, so the focus change still takes place.
  return ProgramDialog::eventFilter(watched, event);
}

}  // namespace tenvik::program
