#include "dialogs/find_window.h"
#include "dialogs/dialog_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "services/long_command.h"
#include "dialogs/selection_size_owner.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/general/program_values.h"
#include "services/general/string_history.h"
#include "services/messages/center_form.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/dialog_font.h"
#include "services/windows/key_preview.h"
#include "services/windows/owner_gate.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmFind";
constexpr int kClientWidth = 5415;
constexpr int kClientHeight = 1455;
constexpr int kMonitorDelayMs = 1000;

const QString kNotFound = QStringLiteral("The specified string could not be found !");
const QString kSearchResult = QStringLiteral("Search Result");

// The columns a text can be looked for in, in the order they are offered.
struct SearchInChoice {
  int32_t column;
  const char* caption;
};
constexpr SearchInChoice kChoices[] = {
    {TV_COL_FILENAME, "Filename"},
    {TV_COL_PATH, "Path"},
    {TV_COL_TYPE, "Type"},
    {TV_COL_CREATED, "Creation time"},
    {TV_COL_ACCESSED, "Accessed time"},
    {TV_COL_MODIFIED, "Modified time"},
    {TV_COL_SIZE, "Size"},
    {TV_COL_ATTRIB, "Attributes"},
};

Application& App() {
  Application* application = Application::Instance();
  if (application == nullptr) throw std::runtime_error("The application object does not exist");
  return *application;
}

// The time a command of the window is running: the chronometer without
// its ticking timer (the time shows once, at the end), the monitor armed
// with this window for 1000 ms without a bar, and the hourglass. Stop
// undoes them once, on whichever way out comes first. At the very end the
// focus goes back to the control that had it: shutting the window moved it
// away, and Enter in the text box must go on stepping through the rows.
class CommandFrame {
 public:
  CommandFrame(QWidget* window, const QString& action, bool& quiet_focus)
      : focus_(window->focusWidget()), quiet_focus_(quiet_focus) {
    App().chronometer().Startup(QStringLiteral("hh:mm:ss"), false);
    App().monitor().Delay(kMonitorDelayMs, QStringLiteral("Looking for String in List"), action,
                          window, false, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~CommandFrame() {
    Stop();
    if (focus_ && focus_->isEnabled() && focus_->isVisible()) {
      quiet_focus_ = true;
      focus_->setFocus(Qt::OtherFocusReason);
      quiet_focus_ = false;
    }
  }
  CommandFrame(const CommandFrame&) = delete;
  CommandFrame& operator=(const CommandFrame&) = delete;

  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    QApplication::restoreOverrideCursor();
    if (Application* application = Application::Instance()) {
      application->chronometer().Shutdown();
      application->monitor().Shutdown();  // enables this window again
    }
  }

 private:
  QPointer<QWidget> focus_;
  bool& quiet_focus_;
  bool stopped_ = false;
};

}  // namespace

FindWindow::FindWindow() : ToolWindow(QStringLiteral("frmFind")) {
  setWindowTitle(QStringLiteral("Find"));
  setFont(DialogFont());
  ResizeTwips(this, kClientWidth, kClientHeight);
  setFixedSize(size());

  // Every control stands on the frame, so shutting the window shuts them all.
  back_ = new QFrame(this);
  back_->setObjectName(QStringLiteral("fraBack"));
  back_->setFrameShape(QFrame::StyledPanel);
  SetGeometryTwips(back_, 0, 0, kClientWidth, kClientHeight);

  find_ = new QComboBox(back_);
  find_->setObjectName(QStringLiteral("TxtFind"));
  LabelForReaders(find_, QStringLiteral("Text to find"));
  find_->setEditable(true);
  find_->setInsertPolicy(QComboBox::NoInsert);
  SetGeometryTwips(find_, 120, 120, 5175, 330);

  count_ = NewButton(back_, "ComCount", "Count All", "Count files that match");
  select_match_ =
      NewButton(back_, "ComSelectMatch", "Select Match", "Select the files that matched");
  find_next_ = NewButton(back_, "ComFind", "Find", "Find next file that matches");
  done_ = NewButton(back_, "comDone", "Done", "Exit");
  int left = 120;
  for (QPushButton* button : {count_, select_match_, find_next_, done_}) {
    SetGeometryTwips(button, left, 570, 1215, 375);
    left += 1320;
  }

  search_in_label_ = new QLabel(QStringLiteral("Search in "), back_);
  search_in_label_->setObjectName(QStringLiteral("LabFCount"));
  SetGeometryTwips(search_in_label_, 120, 1065, 780, 255);
  search_in_ = new QComboBox(back_);
  search_in_->setObjectName(QStringLiteral("CboSearchIn"));
  SetGeometryTwips(search_in_, 900, 1020, 1560, 315);
  search_in_label_->setBuddy(search_in_);
  whole_word_ = NewCheck(back_, "ChkWholeWord", "Whole word");
  SetGeometryTwips(whole_word_, 2580, 1050, 1365, 255);
  match_case_ = NewCheck(back_, "ChkMatchCase", "Match Case");
  SetGeometryTwips(match_case_, 4005, 1050, 1350, 255);

  setTabOrder(find_, search_in_);
  setTabOrder(search_in_, whole_word_);
  setTabOrder(whole_word_, match_case_);
  setTabOrder(match_case_, count_);
  setTabOrder(count_, select_match_);
  setTabOrder(select_match_, find_next_);
  setTabOrder(find_next_, done_);

  connect(find_next_, &QPushButton::clicked, this, [this] { ComFind_Click(); });
  connect(count_, &QPushButton::clicked, this, [this] { ComCount_Click(); });
  connect(select_match_, &QPushButton::clicked, this, [this] { ComSelectMatch_Click(); });
  connect(done_, &QPushButton::clicked, this, [this] { comDone_Click(); });
  connect(search_in_, &QComboBox::currentIndexChanged, this, [this] { CboSearchIn_Click(); });
  connect(whole_word_, &QCheckBox::toggled, this, [this] { ChkWholeWord_Click(); });
  connect(match_case_, &QCheckBox::toggled, this, [this] { ChkMatchCase_Click(); });
  connect(find_, &QComboBox::editTextChanged, this, [this] { TxtFind_Change(); });
  find_->installEventFilter(this);

  // Esc anywhere unloads; Enter in the text box runs "Find", also while
  // its button is disabled (an empty text is then refused with a warning).
  InstallUnloadKeys(this, kModule, false, &ToolWindow::Locked);
  InstallKeyPreview(this, [this](QKeyEvent* event) {
    if (!IsEnterKey(event)) return false;
    const QWidget* focus = focusWidget();
    if (focus != find_ && focus != find_->lineEdit()) return false;
    if (!Locked()) RunTrapped({kModule, "TxtFind_KeyPress"}, [&] { ComFind_Click(); });
    return true;
  });

  RunTrapped({kModule, "Form_Load"}, [&] {
    position_ = 0;
    LoadCombo(true);
    TxtFind_Change();
  });
}

FindWindow::~FindWindow() { RunUnloadSteps(); }

bool FindWindow::Initialize(VirtualListView* p_list, std::span<const uint8_t> p_flags,
                            const QString& SearchString) {
  return Trapped({kModule, "Initialize"}, false, [&] {
    if (p_list == nullptr) return false;
    if (p_flags.size() < TV_COLUMN_COUNT) {
      throw std::invalid_argument("The column flags do not reach the last column");
    }
    list_ = p_list;
    search_in_->clear();
    for (const SearchInChoice& choice : kChoices) {
      if (p_flags[choice.column] == 1) {
        search_in_->addItem(QString::fromLatin1(choice.caption), choice.column);
      }
    }
    search_in_->setCurrentIndex(0);
    CboSearchIn_Click();
    if (!SearchString.isEmpty()) find_->setEditText(SearchString);
    if (!p_list->name.isEmpty()) setWindowTitle(QStringLiteral("Find in ") + p_list->name);
    return true;
  });
}

FindWindow* FindWindow::Open(QWidget* main_window, VirtualListView* list,
                             std::span<const uint8_t> flags) {
  if (list == nullptr) return nullptr;
  auto* window = qobject_cast<FindWindow*>(IsFormLoaded(QStringLiteral("frmFind")));
  if (window == nullptr || window->IsUnloaded()) window = new FindWindow;
  if (!window->Initialize(list, flags)) return nullptr;
  CenterForm(window, main_window);
  SetOwner(window, main_window);
  window->ShowActive();
  return window;
}

void FindWindow::UnloadSteps() { list_ = nullptr; }

void FindWindow::ComFind_Click() { RunCommand(Command::Find, "ComFind_Click"); }
void FindWindow::ComCount_Click() { RunCommand(Command::Count, "ComCount_Click"); }
void FindWindow::ComSelectMatch_Click() { RunCommand(Command::Select, "ComSelectMatch_Click"); }

void FindWindow::RunCommand(Command command, const char* routine) {
  RunTrapped({kModule, routine}, [&] {
    const QString text = find_->currentText();
    if (text.isEmpty()) {
      // Only "Find" keeps the warning owned by this window.
      ShowResult(QStringLiteral("A String to find must be provided"),
                 QStringLiteral("Invalid String to Find"), kIconWarning, command == Command::Find);
      return;
    }
    if (!list_) throw std::runtime_error("There is no list to search");
    const QString quoted = QLatin1Char('\'') + text + QLatin1Char('\'');
    const QString action = command == Command::Find ? QStringLiteral("Now searching list for ")
                           : command == Command::Count
                               ? QStringLiteral("Now counting entries containing ")
                               : QStringLiteral("Now selecting entries containing ");
    CommandFrame frame(this, action + quoted, quiet_focus_);
    // Arming the monitor let events run: the main window may have unloaded
    // this window (a new folder listed) in the meantime.
    if (!list_) return;
    AddToFindStrings(text);
    const QByteArray bytes = text.toUtf8();
    const bool whole_word = whole_word_->isChecked();
    const bool match_case = match_case_->isChecked();
    const int32_t column = search_in_->currentData().toInt();

    // The window that shows the list is shut too while the engine is asked:
    // its commands would call the engine from inside this one.
    if (command == Command::Find) {
      bool first_pass = false;
      int32_t row = -1;
      {
        LongCommand inside(list_->Frm.data(), false);
        if (position_ > list_->GetCnt() || position_ < 0) position_ = 0;
        first_pass = position_ == 0;
        row = SearchList(bytes, column, whole_word, match_case, position_, true, false);
      }
      if (row < 0) {
        frame.Stop();
        ShowResult(first_pass ? kNotFound : QStringLiteral("All the occurrences have been found !"),
                   kSearchResult, kIconInformation, false);
        position_ = 0;
      } else if (list_) {
        list_->SetActiveItem(row);
        position_ = row + 1;
        QCoreApplication::processEvents();
      }
      return;
    }

    const bool select = command == Command::Select;
    int32_t found = -1;
    {
      LongCommand inside(list_->Frm.data(), false);
      found = SearchList(bytes, column, whole_word, match_case, 0, false, select);
    }
    frame.Stop();
    if (select && list_) {
      LongCommand inside(list_->Frm.data(), false);
      list_->Refresh();
      list_->SetAll();
      if (auto* owner = dynamic_cast<SelectionSizeOwner*>(list_->Frm.data())) {
        owner->RefreshSelectionSize();
      }
    }
    if (found > 0) {
      ShowResult(QStringLiteral("The specified string has been found in ") +
                     QString::number(found) + QStringLiteral(" List items"),
                 QStringLiteral("String Search Result"), kIconLogo, false);
    } else {
      ShowResult(kNotFound, kSearchResult, kIconInformation, false);
    }
  });
}

int32_t FindWindow::SearchList(const QByteArray& text, int32_t column, bool whole_word,
                               bool match_case, int32_t start, bool stop_at_first, bool select) {
  const auto list = static_cast<ListId>(list_->m_list_nbr);
  return App().engine().FindInList(list, column, text, whole_word, match_case, start, 0,
                                   stop_at_first, select);
}

void FindWindow::ShowResult(const QString& message, const QString& title, int icon, bool owned) {
  MessageRequest request;
  request.message = message;
  request.title = title;
  request.icon = icon;
  request.buttons = kAnswerOk;
  request.referenceForm = this;
  if (owned) request.owner = this;
  DisplayMessage(request);
}

void FindWindow::comDone_Click() {
  RunTrapped({kModule, "ComDone_Click"}, [&] {
    hide();
    Unload();
  });
}

void FindWindow::CboSearchIn_Click() {
  RunTrapped({kModule, "CboSearchIn_Click"}, [&] { position_ = 0; });
}

void FindWindow::ChkWholeWord_Click() {
  RunTrapped({kModule, "ChkWholeWord_Click"}, [&] { position_ = 0; });
}

void FindWindow::ChkMatchCase_Click() {
  RunTrapped({kModule, "ChkMatchCase_Click"}, [&] { position_ = 0; });
}

// The three commands and the two options are usable exactly when there is
// a text to look for.
void FindWindow::TxtFind_Change() {
  RunTrapped({kModule, "TxtFind_Change"}, [&] {
    const bool has_text = !find_->currentText().isEmpty();
    for (QWidget* control : std::initializer_list<QWidget*>{count_, select_match_, find_next_,
                                                            whole_word_, match_case_}) {
      control->setEnabled(has_text);
    }
  });
}

void FindWindow::TxtFind_GotFocus() {
  RunTrapped({kModule, "TxtFind_GotFocus"}, [&] { text_at_focus_ = find_->currentText(); });
}

// A text changed since the box got the focus starts the next "Find" at the top.
void FindWindow::TxtFind_LostFocus() {
  RunTrapped({kModule, "TxtFind_LostFocus"}, [&] {
    if (find_->currentText() == text_at_focus_) return;
    position_ = 0;
    text_at_focus_.clear();
  });
}

void FindWindow::AddToFindStrings(const QString& text) {
  RunTrapped({kModule, "AddToFindStrings"}, [&] {
    AddToStringList(FindStrings(), text);
    LoadCombo(false);
  });
}

void FindWindow::LoadCombo(bool p_select) {
  RunTrapped({kModule, "LoadCombo"},
             [&] { LoadComboWithStringList(FindStrings(), find_, p_select); });
}

// The text box's focus counts only when the user moves it between the
// controls: not when the window is activated or its drop-down opens, not
// while the window is shut for a command or locked, and not when a command
// gives it back, since for the user it never left.
bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool focus_event = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
  if (watched == find_ && focus_event && !quiet_focus_ && OwnerGate::IsEnabled(this) && !Locked()) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      if (event->type() == QEvent::FocusIn) {
        TxtFind_GotFocus();
      } else {
        TxtFind_LostFocus();
      }
    }
  }
  return ToolWindow::eventFilter(watched, event);
}

}  // namespace tenvik::program
