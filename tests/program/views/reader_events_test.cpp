// What a screen reader hears from the lists, where Qt's accessibility is
// active (X11 with the accessibility bus; ctest starts this test through
// scripts/with_accessibility_bus.sh): the events are caught on their way to
// the bus. A plain check box is heard first, so a run that hears nothing
// fails instead of passing.
//
// A tick by Space, by the reader's Toggle action or by a click on the box
// is told as a change of the check cell's "checked"; the focus is told on
// the current row's first cell, which reads as the row with its tick; a
// command's frame tells the focus back on the control it left; the match
// viewer tells the match under review as its view's selection. One key
// press tells the focus once, where it lands (and again in the window a
// modal box hands it back to). A window that opens is told as it is
// activated; a list given the focus back, on the row current once that
// has settled.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "main_window/main_window.h"
#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "services/engine/run_options.h"
#include "services/messages/display_message.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/list_of_names.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/reader_listener.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// Long enough for what a turn of events would still tell.
constexpr int kSettleMs = 300;

// The program waiting for the user for `ms`, as it does between two keys:
// its event loop idle (what it tells once idle is told).
void WaitIdle(int ms) {
  QEventLoop idle;
  QTimer::singleShot(ms, &idle, &QEventLoop::quit);
  idle.exec();
}

// One event on its way to the bus, read when it was sent.
struct Heard {
  QAccessible::Event type = QAccessible::InvalidEvent;
  QObject* object = nullptr;  // the widget, or the list of a cell
  int row = -1;               // a table cell's
  int column = -1;
  QString name;
  QAccessible::Role role = QAccessible::NoRole;
  bool checked = false;
  bool checkedChanged = false;
  int selectionStart = -1;  // a text selection's
  int selectionEnd = -1;
  QString window;   // the names of the control's window and of the control,
  QString control;  // read when sent (the control may be gone when checked)
};

std::vector<Heard>& Events() {
  static std::vector<Heard> events;
  return events;
}

void Listen(QAccessibleEvent* event) {
  if (event->type() != QAccessible::Focus && event->type() != QAccessible::StateChanged &&
      event->type() != QAccessible::TextSelectionChanged) {
    return;
  }
  Heard heard;
  heard.type = event->type();
  QAccessibleInterface* iface = event->accessibleInterface();
  if (iface == nullptr) return;
  heard.name = iface->text(QAccessible::Name);
  heard.role = iface->role();
  heard.checked = iface->state().checked;
  if (QAccessibleTableCellInterface* cell = iface->tableCellInterface()) {
    heard.row = cell->rowIndex();
    heard.column = cell->columnIndex();
    heard.object = cell->table() != nullptr ? cell->table()->object() : nullptr;
  } else {
    heard.object = iface->object();
  }
  if (auto* widget = qobject_cast<QWidget*>(heard.object)) {
    heard.window = widget->window()->objectName();
    // A list is read by its name (it has no object name of its own).
    heard.control = widget->objectName();
    if (heard.control.isEmpty())
      heard.control = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
  }
  if (event->type() == QAccessible::StateChanged) {
    heard.checkedChanged = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
  }
  if (event->type() == QAccessible::TextSelectionChanged) {
    heard.selectionStart = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionStart();
    heard.selectionEnd = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd();
  }
  Events().push_back(heard);
}

// The tick changes heard since `from`.
std::vector<Heard> TicksSince(size_t from) {
  std::vector<Heard> ticks;
  for (size_t k = from; k < Events().size(); ++k) {
    if (Events()[k].type == QAccessible::StateChanged && Events()[k].checkedChanged) ticks.push_back(Events()[k]);
  }
  return ticks;
}

const Heard* LastFocus() {
  for (auto it = Events().rbegin(); it != Events().rend(); ++it) {
    if (it->type == QAccessible::Focus) return &*it;
  }
  return nullptr;
}

// The focus told since `from`, each as "window/control" ("window/list row
// N" for a list's row).
QStringList FocusToldSince(size_t from) {
  QStringList told;
  for (size_t k = from; k < Events().size(); ++k) {
    const Heard& heard = Events()[k];
    if (heard.type != QAccessible::Focus) continue;
    QString where = heard.window + "/" + heard.control;
    if (heard.row >= 0) where += QStringLiteral(" row %1").arg(heard.row);
    told << where;
  }
  return told;
}

// What a desktop's window manager does and Xvfb alone does not: a window
// shown is activated once it is up, and one that hides while active (or
// as the last one active) hands the activation to its owner at once.
class WindowManagerStandIn : public QObject {
 public:
  WindowManagerStandIn() { qApp->installEventFilter(this); }
  ~WindowManagerStandIn() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || !window->isWindow() || window->windowType() == Qt::Popup ||
        window->windowType() == Qt::ToolTip) {
      return false;
    }
    if (event->type() == QEvent::Show) {
      QTimer::singleShot(0, window, [window] {
        if (window->isVisible()) Activate(window);
      });
    } else if (event->type() == QEvent::Hide && (QApplication::activeWindow() == nullptr ||
                                                 QApplication::activeWindow() == window)) {
      if (QWidget* owner = Owner(window)) Activate(owner);
    }
    return false;
  }

 private:
  static void Activate(QWidget* window) {
    window->activateWindow();
    // Told while a popup is open, Qt sets the activation aside.
    if (QApplication::activePopupWidget() == nullptr) QApplication::setActiveWindow(window);
  }
  static QWidget* Owner(QWidget* window) {
    const QWindow* owner =
        window->windowHandle() != nullptr ? window->windowHandle()->transientParent() : nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (owner != nullptr && top->windowHandle() == owner && top->isVisible()) return top;
    }
    return nullptr;
  }
};

// The desktop telling a window's activation after the program hid it
// (its focus moved there while it was shown): once the next window is
// active, the hidden one is made active, then the next one again, as Qt
// takes up the late activation and the one that follows it.
class LateActivation : public QObject {
 public:
  LateActivation(const QString& hidden, const QString& next) : hidden_(hidden), next_(next) {
    qApp->installEventFilter(this);
  }
  ~LateActivation() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr || !window->isWindow()) return false;
    if (event->type() == QEvent::Hide && window->objectName() == hidden_) {
      late_ = window;
    } else if (event->type() == QEvent::WindowActivate && window->objectName() == next_ && late_) {
      QPointer<QWidget> late = late_;
      late_ = nullptr;
      QTimer::singleShot(0, window, [window, late] {
        if (late == nullptr) return;
        QApplication::setActiveWindow(late);
        QApplication::setActiveWindow(window);
      });
    }
    return false;
  }

 private:
  QString hidden_;
  QString next_;
  QPointer<QWidget> late_;
};

// What a command does in the turn in which its window's activation gives
// `control` the focus back (once): run as the turn's first posted event.
class OnFocusBack : public QObject {
 public:
  OnFocusBack(QWidget* control, std::function<void()> act) : control_(control), act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~OnFocusBack() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == control_ && act_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
      QTimer::singleShot(0, control_, std::exchange(act_, {}));
    }
    return false;
  }

 private:
  QWidget* control_;
  std::function<void()> act_;
};

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  QVERIFY(window != nullptr);
  QTest::keyClick(window, key, modifiers);
}

// The fixture folder listed, its files in the scan list and a pair added,
// no row ticked, the window active.
void Prepare(MainWindowFixture& w, const FixtureFolder& folder) {
  for (const char* name : {"a.txt", "b.txt"}) folder.Write(name, "alpha\n");
  MainControls& ui = w->ui;
  ui.cboFullPath->setEditText(folder.path());
  ui.comGo->click();
  ui.comListSelAll->click();
  ui.comListAdd->click();
  ui.txtStringFind->setText("alpha");
  ui.comStringAdd->click();
  for (VirtualListView* view : {w->VL_List, w->VL_File, w->VL_String}) {
    w.app().engine().SetState(static_cast<ListId>(view->m_list_nbr), -1, 0);
    view->SetAll();
    view->Refresh();
  }
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
}

VirtualListView* ViewNamed(MainWindowFixture& w, const QString& name) {
  return name == "VL_List" ? w->VL_List : name == "VL_File" ? w->VL_File : w->VL_String;
}

// The list named `name` of a prepared window, on its page.
VirtualListView* ListOnItsPage(MainWindowFixture& w, const QString& name) {
  w->ui.SSTab->SetTab(name == "VL_String" ? 1 : 0);
  return ViewNamed(w, name);
}

// The key goes where the user's keys go: to the open menu, else to the
// window with the focus.
void PressWhereKeysGo(const QKeySequence& keys) {
  if (QWidget* menu = QApplication::activePopupWidget()) {
    QTest::keySequence(menu, keys);
  } else if (QWindow* window = QGuiApplication::focusWindow()) {
    QTest::keySequence(window, keys);
  } else {
    QFAIL("no window has the focus");
  }
}

// The files of a prepared window changed by a replace run with undo on.
void ReplaceWithUndo(MainWindowFixture& w) {
  w->ui.comFileSelAll->click();
  w->ui.comStringSelAll->click();
  ReplaceOptions options;
  options.undo = true;
  QVERIFY(w.app().engine().ReplaceString(options) > 0);
}

// A modal window's answer by keys, once it is active (a reader has heard
// where its focus is).
void AnswerByKey(ModalAnswerer& answers, const QString& window, Qt::Key key) {
  answers.Do(window, [key](QWidget* shown) {
    QTRY_VERIFY(shown->isActiveWindow());
    QTest::keyClick(shown->focusWidget(), key);
  });
}

// One key press from a control the reader was told has the focus, what
// the key opens answered by keys, and each focus the reader is told until
// it has all been done: the control where the focus lands, once.
struct KeyPress {
  const char* name;
  QKeySequence key;
  QStringList told;
  // Sets the window up and answers the control the user is on (null when
  // it could not).
  std::function<QWidget*(MainWindowFixture&, const FixtureFolder&)> from;
  std::function<void(ModalAnswerer&, const FixtureFolder&)> answers = {};
};

// A combo box's list opened by Alt+Down, as a keyboard user opens it.
QWidget* OpenListOf(QComboBox* box) {
  box->setFocus(Qt::TabFocusReason);
  if (!QTest::qWaitFor([box] { return QApplication::focusWidget() == box; })) return nullptr;
  PressWhereKeysGo(QKeySequence(QStringLiteral("Alt+Down")));
  if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) return nullptr;
  return box;
}

QWidget* BeforeInTabOrder(QWidget* control) {
  QWidget* before = control->previousInFocusChain();
  while ((before->focusPolicy() & Qt::TabFocus) == 0 || !before->isEnabled() ||
         !before->isVisible()) {
    before = before->previousInFocusChain();
  }
  return before;
}

const std::vector<KeyPress>& KeyPresses() {
  static const std::vector<KeyPress> presses{
      {"Tab into files to scan, no row current yet",
       QKeySequence(Qt::Key_Tab),
       {"frmMain/Files to scan row 0"},
       [](MainWindowFixture& w, const FixtureFolder& folder) {
         Prepare(w, folder);
         w->VL_File->hWnd()->selectionModel()->clearCurrentIndex();
         return BeforeInTabOrder(ListOnItsPage(w, "VL_File")->hWnd());
       }},
      {"Tab into the pairs, a row current",
       QKeySequence(Qt::Key_Tab),
       {"frmMain/Replace Strings List row 0"},
       [](MainWindowFixture& w, const FixtureFolder& folder) {
         Prepare(w, folder);
         VirtualListView* view = ListOnItsPage(w, "VL_String");
         view->SetActiveItem(0);
         return BeforeInTabOrder(view->hWnd());
       }},
      {"Space on Add to list, files to scan empty",
       QKeySequence(Qt::Key_Space),
       {"frmMain/Files to scan row 0"},
       [](MainWindowFixture& w, const FixtureFolder& folder) -> QWidget* {
         for (const char* name : {"a.txt", "b.txt"}) folder.Write(name, "alpha\n");
         w->ui.cboFullPath->setEditText(folder.path());
         w->ui.comGo->click();
         w->ui.comListSelAll->click();
         return w->ui.comListAdd;
       }},
      {"Space on Add to list, a later row of files to scan current",
       QKeySequence(Qt::Key_Space),
       {"frmMain/Files to scan row 0"},
       [](MainWindowFixture& w, const FixtureFolder& folder) -> QWidget* {
         Prepare(w, folder);
         w->VL_File->SetActiveItem(1);
         w->ui.comListSelAll->click();
         return w->ui.comListAdd;
       }},
      {"Return on Statistics in the menu of files to scan",
       QKeySequence(Qt::Key_Return),
       {"frmStatistics/LabFile"},
       [](MainWindowFixture& w, const FixtureFolder& folder) -> QWidget* {
         Prepare(w, folder);
         VirtualListView* view = ListOnItsPage(w, "VL_File");
         view->hWnd()->setFocus(Qt::TabFocusReason);
         view->SetActiveItem(0);
         Press(Qt::Key_Menu);
         QMenu* menu = w->PopupMenu("M_PopupFile");
         if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return nullptr;
         menu->setActiveAction(w->MenuItem("M_PopupFile_Stats"));
         return view->hWnd();
       }},
      {"Ctrl+H on Replace",
       QKeySequence(QStringLiteral("Ctrl+H")),
       {"frmUndo/comDone"},
       [](MainWindowFixture& w, const FixtureFolder& folder) -> QWidget* {
         Prepare(w, folder);
         ReplaceWithUndo(w);
         w->ui.SSTab->SetTab(1);
         return w->ui.comStringReplace;
       }},
      {"Space on Restore, its message answered",
       QKeySequence(Qt::Key_Space),
       // Restore is disabled once nothing is left ticked: the focus goes on
       // to Cancel, heard once the message is answered.
       {"frmMsgBox/ComOK", "frmUndo/comDone"},
       [](MainWindowFixture& w, const FixtureFolder& folder) -> QWidget* {
         Prepare(w, folder);
         ReplaceWithUndo(w);
         w->MenuItem("M_File_Undo")->trigger();
         QWidget* undo = IsFormLoaded("frmUndo");
         if (!QTest::qWaitFor([undo] { return undo != nullptr && undo->isActiveWindow(); }))
           return nullptr;
         return undo->findChild<QPushButton*>("ComOk");
       },
       [](ModalAnswerer& answers, const FixtureFolder&) {
         AnswerByKey(answers, "frmMsgBox", Qt::Key_Return);
       }},
      {"Esc on the open list of a combo box",
       QKeySequence(Qt::Key_Escape),
       {"frmMain/cboFolderFile"},
       [](MainWindowFixture& w, const FixtureFolder&) { return OpenListOf(w->ui.cboFolderFile); }},
      {"Alt+Down on a combo box",
       QKeySequence(QStringLiteral("Alt+Down")),
       {"/ row 0"},
       [](MainWindowFixture& w, const FixtureFolder&) -> QWidget* { return w->ui.cboFolderFile; }},
      {"Return on File, Import, Scan File list, the chooser closed by Esc",
       QKeySequence(Qt::Key_Return),
       {"dlgFile/fileNameEdit", "frmMain/cboFolderFile"},
       [](MainWindowFixture& w, const FixtureFolder&) -> QWidget* {
         w->ui.cboFolderFile->setFocus(Qt::TabFocusReason);
         // The menu bar by Alt, File by Down, Import's list by Right.
         for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_Down, Qt::Key_Right}) {
           QTest::qWait(kSettleMs);
           PressWhereKeysGo(QKeySequence(key));
         }
         QMenu* import = w->MenuItem("M_File_Import")->menu();
         if (!QTest::qWaitFor([import] { return QApplication::activePopupWidget() == import; }))
           return nullptr;
         import->setActiveAction(w->MenuItem("M_File_Import_File"));
         // An X11 desktop tells the main window's activation again while
         // its menu holds the keyboard.
         QEvent again(QEvent::WindowActivate);
         QCoreApplication::sendEvent(&w.window(), &again);
         return w->ui.cboFolderFile;
       },
       [](ModalAnswerer& answers, const FixtureFolder&) {
         AnswerByKey(answers, "dlgFile", Qt::Key_Escape);
       }},
      {"Ctrl+G on Report, the file named",
       QKeySequence(QStringLiteral("Ctrl+G")),
       {"dlgFile/fileNameEdit", "frmMain/comStringReport"},
       [](MainWindowFixture& w, const FixtureFolder& folder) -> QWidget* {
         Prepare(w, folder);
         w->ui.SSTab->SetTab(1);
         w->ui.comStringSelAll->click();
         return w->ui.comStringReport;
       },
       [](ModalAnswerer& answers, const FixtureFolder& folder) {
         answers.Type("dlgFile", "fileNameEdit", QString::fromUtf8(folder.File("pairs.rsl")));
         AnswerByKey(answers, "dlgFile", Qt::Key_Return);
       }},
  };
  return presses;
}

}  // namespace

class ReaderEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (const QString why = WhyNoReaderListens(); !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY2(ListenAsAReader(&Listen), "accessibility never became active on the bus");
  }

  // Each key press tells the reader the focus once, where it lands, and
  // once more only in a window that a closing box hands it back to:
  // neither the control a command's frame lets go of and gives back, nor
  // a list as well as its row, nor a window activated again while its
  // focus stayed where the reader was told it.
  void oneKeyPressTellsTheFocusOnce_data() {
    QTest::addColumn<int>("press");
    for (size_t k = 0; k < KeyPresses().size(); ++k) QTest::newRow(KeyPresses()[k].name) << int(k);
  }

  void oneKeyPressTellsTheFocusOnce() {
    QFETCH(int, press);
    const KeyPress& key = KeyPresses()[size_t(press)];
    FixtureFolder folder;
    MainWindowFixture w;
    WindowManagerStandIn window_manager;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    QWidget* start = key.from(w, folder);
    QVERIFY(start != nullptr && !QTest::currentTestFailed());
    QTest::qWait(kSettleMs);
    if (QApplication::activePopupWidget() == nullptr) {
      start->setFocus(Qt::TabFocusReason);
      QTRY_COMPARE(QApplication::focusWidget(), start);
    }
    QTest::qWait(kSettleMs);
    const size_t from = Events().size();
    ModalAnswerer answers;
    if (key.answers) key.answers(answers, folder);
    PressWhereKeysGo(key.key);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    WaitIdle(kSettleMs);  // what would be told again comes meanwhile
    QTRY_VERIFY2(FocusToldSince(from).size() >= key.told.size(),
                 qPrintable(FocusToldSince(from).join(", ")));
    WaitIdle(kSettleMs);
    QCOMPARE(FocusToldSince(from).join(", "), key.told.join(", "));
    for (QWidget* window : LoadedWindows()) {
      if (window != &w.window()) window->close();
    }
  }

  // Space on "Accept All" in a review lets the run go on to its end: the
  // progress window it reopens at once and closes with the run tells no
  // focus (Cancel); the reader hears the results window, once, also where
  // the desktop tells the progress window's activation after it closed.
  void acceptAllIsHeardAsTheResults() {
    FixtureFolder folder;
    // Files left to search after the first one's review: the run lets the
    // desktop's events run while it goes on.
    for (int k = 0; k < 40; ++k) folder.Write(QStringLiteral("c%1.txt").arg(k), "alpha\n");
    MainWindowFixture w;
    WindowManagerStandIn window_manager;
    LateActivation progress_told_late("frmProcess", "frmResult");
    Prepare(w, folder);
    w->ui.SSTab->SetTab(1);
    w->ui.comStringSelAll->click();
    w->ui.comFileSelAll->click();
    w->ui.chkPrompt->setChecked(true);
    w->ui.comStringFind->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w->ui.comStringFind);
    size_t from = 0;
    QStringList told;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* viewer) {
      QTRY_VERIFY(viewer->isActiveWindow());
      Viewer(viewer)->controls().comDoAll->setFocus(Qt::TabFocusReason);
      WaitIdle(kSettleMs);
      from = Events().size();
      PressWhereKeysGo(QKeySequence(Qt::Key_Space));
    });
    answers.Do("frmResult", [&](QWidget* results) {
      QTRY_VERIFY(results->isActiveWindow());
      WaitIdle(kSettleMs);
      told = FocusToldSince(from);
      PressWhereKeysGo(QKeySequence(Qt::Key_Escape));
    });
    PressWhereKeysGo(QKeySequence(Qt::Key_Space));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(told.join(", "), QStringLiteral("frmResult/Files that matched row 0"));
  }

  // The check the others stand on: a plain check box's tick is heard.
  void aCheckBoxTickIsHeard() {
    QCheckBox box("Include sub-directories");
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    const size_t from = Events().size();
    QTest::keyClick(&box, Qt::Key_Space);
    const std::vector<Heard> ticks = TicksSince(from);
    QCOMPARE(int(ticks.size()), 1);
    QCOMPARE(ticks[0].object, &box);
    QVERIFY(ticks[0].checked);
  }

  // A row ticked and unticked is heard each time, on its check cell, by
  // each way a user ticks it.
  void listTicksAreHeard_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("how");
    for (const char* list : {"VL_List", "VL_File", "VL_String"}) {
      for (const char* how : {"Space", "Toggle action", "click on the box"}) {
        QTest::addRow("%s, %s", list, how) << list << how;
      }
    }
  }

  void listTicksAreHeard() {
    QFETCH(QString, list);
    QFETCH(QString, how);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    VirtualListView* view = ListOnItsPage(w, list);
    VirtualListWidget* widget = view->hWnd();
    widget->setFocus(Qt::TabFocusReason);
    view->SetActiveItem(0);
    for (const bool ticked : {true, false}) {
      const size_t from = Events().size();
      if (how == "Space") {
        Press(Qt::Key_Space);
      } else if (how == "Toggle action") {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(widget)->tableInterface()->cellAt(0, 0);
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      } else {
        const QRect box = widget->visualRect(view->model()->index(0, 0));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(8, box.height() / 2));
      }
      QCOMPARE(view->IsTicked(0, 0), ticked);
      const std::vector<Heard> ticks = TicksSince(from);
      QCOMPARE(int(ticks.size()), 1);
      QCOMPARE(ticks[0].object, widget);
      QCOMPARE(ticks[0].row, 0);
      QCOMPARE(ticks[0].column, 0);
      QCOMPARE(ticks[0].checked, ticked);
      QCOMPARE(ticks[0].role, QAccessible::CheckBox);
    }
  }

  // The focus is told on the current row's first cell: read as the row's
  // file (or pair) with its tick, whichever cell was clicked or moved to,
  // and after the list itself, so it is what the reader says last.
  void theFocusIsToldOnTheRow_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder content, Tab") << "VL_List" << "Tab" << "a.txt";
    QTest::newRow("folder content, click on the name") << "VL_List" << "click" << "b.txt";
    QTest::newRow("files to scan, Down") << "VL_File" << "Down" << "b.txt";
    QTest::newRow("pairs, click on the name") << "VL_String" << "click" << "alpha";
  }

  void theFocusIsToldOnTheRow() {
    QFETCH(QString, list);
    QFETCH(QString, how);
    QFETCH(QString, name);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    VirtualListView* view = ListOnItsPage(w, list);
    VirtualListWidget* widget = view->hWnd();
    w.app().engine().SetState(static_cast<ListId>(view->m_list_nbr), 0, 1);
    if (how == "Tab") {
      widget->previousInFocusChain()->setFocus(Qt::TabFocusReason);
      Press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), widget);
    } else if (how == "Down") {
      widget->setFocus(Qt::TabFocusReason);
      view->SetActiveItem(0);
      Press(Qt::Key_Down);
    } else {
      const int row = list == "VL_String" ? 0 : 1;
      QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                        widget->visualRect(view->model()->index(row, 2)).center());
    }
    QTRY_VERIFY(LastFocus() != nullptr && LastFocus()->object == widget && LastFocus()->row == view->GetItem());
    const Heard* focus = LastFocus();
    QCOMPARE(focus->column, 0);
    QCOMPARE(focus->name, name);
    QCOMPARE(focus->role, QAccessible::CheckBox);
    QCOMPARE(focus->checked, view->GetItem() == 0);
  }

  // Return in the import chooser's name box, after its list of names was
  // closed by Esc, while the list is open, or with the list still open as
  // the chooser closes (the desktop tells the main window's activation
  // then): the reader hears the list the import filled, once, not the
  // control the user left for the chooser.
  void returnFromTheImportChooserIsHeardOnce_data() {
    QTest::addColumn<QString>("names");  // the list of names at Return
    QTest::newRow("the list of names closed by Esc first") << "closed";
    QTest::newRow("the list of names open at Return") << "open";
    QTest::newRow("the list of names open as the chooser closes") << "lingering";
  }

  void returnFromTheImportChooserIsHeardOnce() {
    QFETCH(QString, names);
    FixtureFolder folder;
    MainWindowFixture w;
    WindowManagerStandIn window_manager;
    Prepare(w, folder);
    folder.Write("files.sfl", folder.File("a.txt") + "\r\n");
    w->ui.SSTab->SetTab(1);
    w->ui.comStringSelAll->click();
    w->ui.comFileSelAll->click();
    w->ui.comStringReport->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w->ui.comStringReport);
    size_t from = 0;
    ModalAnswerer answers;
    answers.Type("dlgFile", "fileNameEdit", folder.path() + "/");
    answers.Do("dlgFile", [&](QWidget* dialog) {
      QTRY_VERIFY(dialog->isActiveWindow());
      if (names == "lingering") {
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box != nullptr);
        box->setText(box->text() + "files.sfl");
        WaitIdle(kSettleMs);
        from = Events().size();
        EnterWithTheListOfNamesOpen(dialog, &w.window());
        return;
      }
      // Typed as a user types it: the box offers the names that begin so.
      QTest::keyClicks(QApplication::focusWidget(), "files.sfl");
      QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
      if (names == "closed") {
        PressWhereKeysGo(QKeySequence(Qt::Key_Escape));
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
      }
      WaitIdle(kSettleMs);
      from = Events().size();
      PressWhereKeysGo(QKeySequence(Qt::Key_Return));
    });
    PressWhereKeysGo(QKeySequence(QStringLiteral("Ctrl+B")));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    WaitIdle(kSettleMs);
    QTRY_VERIFY2(!FocusToldSince(from).isEmpty(), "nothing told");
    WaitIdle(kSettleMs);
    QCOMPARE(FocusToldSince(from).join(", "), QStringLiteral("frmMain/Files to scan row 0"));
  }

  // A message asked from a list, on its second row, and answered: the
  // main window's activation gives the focus back to the list, the command
  // makes its first row current in that turn, then goes on and makes the
  // second current again before the program waits for the user (as an
  // import that refills the list and keeps the user's row). The reader
  // hears the row current once that has settled, once: not the row made
  // current in the activation's turn after it.
  void aListGivenTheFocusBackIsToldOnItsCurrentRow() {
    FixtureFolder folder;
    MainWindowFixture w;
    WindowManagerStandIn window_manager;
    Prepare(w, folder);
    VirtualListView* files = ListOnItsPage(w, "VL_File");
    files->hWnd()->setFocus(Qt::TabFocusReason);
    files->SetActiveItem(1);
    QTRY_COMPARE(QApplication::focusWidget(), files->hWnd());
    WaitIdle(kSettleMs);
    size_t from = 0;
    OnFocusBack first_row(files->hWnd(), [&] {
      from = Events().size();
      files->SetActiveItem(0);
    });
    ModalAnswerer answers;
    AnswerByKey(answers, "frmMsgBox", Qt::Key_Return);
    MessageRequest request;
    request.message = QStringLiteral("The list is about to be replaced");
    request.buttons = kAnswerOk;
    request.owner = &w.window();
    DisplayMessage(request);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(from > 0, "the activation gave the list no focus back");
    QCoreApplication::processEvents();
    files->SetActiveItem(1);
    WaitIdle(kSettleMs);
    QCOMPARE(FocusToldSince(from).join(", "), QStringLiteral("frmMain/Files to scan row 1"));
  }

  // A window that opens is heard as the desktop activates it, although
  // the command that opened it goes on (a run that reads its next files)
  // and the program does not wait for the user meanwhile; and once.
  void theFocusOfAWindowThatOpensIsToldAtOnce() {
    MainWindowFixture w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    QDialog opening(&w.window());
    opening.setObjectName("frmOpening");
    auto* name = new QLineEdit(&opening);
    name->setObjectName("txtName");
    WaitIdle(kSettleMs);
    const size_t from = Events().size();
    opening.show();
    // The desktop's activation, handled within the command's turn.
    QApplication::setActiveWindow(&opening);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(FocusToldSince(from).join(", "), QStringLiteral("frmOpening/txtName"));
    WaitIdle(kSettleMs);
    QCOMPARE(FocusToldSince(from).join(", "), QStringLiteral("frmOpening/txtName"));
  }

  // When a command's frame ends, the reader is told the focus is back on
  // the control the user pressed, as the window has it.
  void theFocusIsToldBackAfterACommand() {
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    QPushButton* invert = w->ui.comListInvAll;
    invert->setFocus(Qt::TabFocusReason);
    const size_t from = Events().size();
    Press(Qt::Key_Space);
    QTRY_COMPARE(QApplication::focusWidget(), invert);
    QVERIFY2(Events().size() > from, "nothing told");
    QCOMPARE(LastFocus()->object, invert);
  }

  // Next in the match viewer is told as the view's selection moving to the
  // match now under review.
  void theMatchUnderReviewIsToldAsTheSelection() {
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha\ntwo alpha\n");
    review.Prepare("alpha", "omega");
    std::vector<Heard> selections;
    QString text;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      PaintNow(viewer);
      const size_t from = Events().size();
      viewer->controls().comNext->click();
      PaintNow(viewer);
      QTRY_VERIFY(std::any_of(Events().begin() + from, Events().end(),
                              [](const Heard& h) { return h.type == QAccessible::TextSelectionChanged; }));
      for (size_t k = from; k < Events().size(); ++k) {
        if (Events()[k].type == QAccessible::TextSelectionChanged && Events()[k].object == viewer->view()) {
          selections.push_back(Events()[k]);
        }
      }
      text = viewer->view()->surface().paintedLines().join('\n');
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(int(selections.size()), 1);
    const Heard& moved = selections.front();
    QCOMPARE(text.mid(moved.selectionStart, moved.selectionEnd - moved.selectionStart), QStringLiteral("alpha"));
    QCOMPARE(moved.selectionStart, text.indexOf("two alpha") + 4);
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(ReaderEventsTest)
#include "reader_events_test.moc"
