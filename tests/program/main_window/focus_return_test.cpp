// Where the keyboard is after a command that shuts the main window for its
// engine call, and after a window over it closes: the focus is back on the
// control the user left, so the next Tab goes where it would have gone
// (not to the page tabs at the window's top).
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

#include "main_window/main_window.h"
#include "services/engine/engine.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/list_of_names.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// A key as the desktop delivers it: to the window with the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  QVERIFY(window != nullptr);
  QTest::keyClick(window, key, modifiers);
}

// A control by its name; one without (a list, the page tabs) by its kind
// and the box it stands in.
QString NameOf(const QWidget* widget) {
  if (widget == nullptr) return QStringLiteral("(nothing)");
  if (!widget->objectName().isEmpty() || widget->parentWidget() == nullptr) return widget->objectName();
  return QString::fromLatin1(widget->metaObject()->className()) + " in " + widget->parentWidget()->objectName();
}

// The fixture folder listed, its two text files in the scan list, a pair
// added and every list ticked: each command below has something to do.
void Prepare(MainWindowFixture& w, const FixtureFolder& folder) {
  folder.Write("a.txt", "alpha one\n");
  folder.Write("b.txt", "two alpha\n");
  MainControls& ui = w->ui;
  ui.cboFullPath->setEditText(folder.path());
  ui.comGo->click();
  ui.comListSelAll->click();
  ui.comListAdd->click();
  ui.comFileSelAll->click();
  // One of the folder's files ticked: Select All, Invert All and "Add to
  // list" all have something to do.
  w.app().engine().SetState(FolderList, -1, 0);
  w.app().engine().SetState(FolderList, 0, 1);
  w->VL_List->SetAll();
  ui.txtStringFind->setText("alpha");
  ui.txtStringReplace->setText("omega");
  ui.comStringAdd->click();
  ui.comStringSelAll->click();
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
}

QWidget* Control(MainWindowFixture& w, const QString& name) {
  if (name == "VL_List") return w->VL_List->hWnd();
  if (name == "VL_File") return w->VL_File->hWnd();
  if (name == "VL_String") return w->VL_String->hWnd();
  return w->findChild<QWidget*>(name);
}

// Puts the focus on `control` and answers where Tab goes from there.
QWidget* TabTargetFrom(MainWindowFixture& w, QWidget* control) {
  w->ui.SSTab->SetTab(w->ui.SSTab->Page(0)->isAncestorOf(control) ? 0 : 1);
  control->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Tab);
  QWidget* next = QApplication::focusWidget();
  control->setFocus(Qt::BacktabFocusReason);
  return next;
}

// Every control of `window` that takes the focus while it is recorded, in order.
class FocusMoves : public QObject {
 public:
  explicit FocusMoves(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~FocusMoves() override { qApp->removeEventFilter(this); }
  QStringList names;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && widget != nullptr && widget->window() == window_) {
      names << NameOf(widget);
    }
    return false;
  }

 private:
  QWidget* window_;
};

// A stand-in for the window system around a closing window: once the
// window hides, it tells the program what a desktop tells it then, after
// whatever the program asked for itself: the owner's activation, and the
// focus lost to no window of the program (a bare platform window, not one
// of the program's, stands for "none"), in the order given.
class ClosingTold : public QObject {
 public:
  ClosingTold(QWidget* closing, QWidget* owner, bool activation_first)
      : closing_(closing), owner_(owner), activation_first_(activation_first) {
    closing->installEventFilter(this);
    nowhere_.setGeometry(0, 0, 1, 1);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == closing_ && event->type() == QEvent::Hide) {
      closing_->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (activation_first_) owner_->windowHandle()->requestActivate();
            nowhere_.show();
            if (!activation_first_) owner_->windowHandle()->requestActivate();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* closing_;
  QWidget* owner_;
  bool activation_first_;
  QWindow nowhere_;
};

}  // namespace

class FocusReturnTest : public QObject {
  Q_OBJECT

 private slots:
  // Each command shuts the main window for its engine call; when it ends,
  // the control that started it has the focus again, and Tab goes on from
  // there. Where the command disables its own button (Select All with all
  // ticked), the focus moves on to the next control; "Add to list" takes
  // the user to the files added.
  void framedCommandsGiveTheFocusBack_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("then");  // the control with the focus after it
    QTest::newRow("Enter in Search in") << "cboFullPath" << int(Qt::Key_Return) << 0 << "cboFullPath";
    QTest::newRow("Space on Apply") << "comFilter" << int(Qt::Key_Space) << 0 << "comFilter";
    QTest::newRow("Space on Invert All") << "comListInvAll" << int(Qt::Key_Space) << 0 << "comListInvAll";
    QTest::newRow("Space on Select All") << "comListSelAll" << int(Qt::Key_Space) << 0 << "comListDesAll";
    QTest::newRow("Space on Add to list") << "comListAdd" << int(Qt::Key_Space) << 0 << "VL_File";
    QTest::newRow("Ctrl+S in the files to scan")
        << "VL_File" << int(Qt::Key_S) << int(Qt::ControlModifier) << "VL_File";
    QTest::newRow("Space on Add of the pairs") << "comStringAdd" << int(Qt::Key_Space) << 0 << "comStringAdd";
    QTest::newRow("Ctrl+I in the pairs") << "VL_String" << int(Qt::Key_I) << int(Qt::ControlModifier)
                                         << "VL_String";
  }

  void framedCommandsGiveTheFocusBack() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, then);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    if (control == "comStringAdd") w->ui.txtStringFind->setText("beta");
    QWidget* pressed = Control(w, control);
    QVERIFY(pressed != nullptr);
    TabTargetFrom(w, pressed);
    QTRY_COMPARE(QApplication::focusWidget(), pressed);

    Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(NameOf(QApplication::focusWidget()), NameOf(Control(w, then)));
    QWidget* focus = QApplication::focusWidget();
    Press(Qt::Key_Tab);
    QWidget* tabbed = QApplication::focusWidget();
    QCOMPARE(NameOf(tabbed), NameOf(TabTargetFrom(w, focus)));
  }

  // "Remove" leaves the focus in the panel of the files to scan, moved
  // once, straight to where it lands: the next button that can take it,
  // or the list itself once every button is disabled with the list empty.
  void removeKeepsTheFocusInItsPanel_data() {
    QTest::addColumn<bool>("all");  // every file ticked, so the list ends empty
    QTest::addColumn<QString>("then");
    QTest::newRow("files left") << false << "comFileSelAll";
    QTest::newRow("every file removed") << true << "VL_File";
  }

  void removeKeepsTheFocusInItsPanel() {
    QFETCH(bool, all);
    QFETCH(QString, then);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    if (!all) {
      w.app().engine().SetState(ScanList, 0, 0);
      w->VL_File->SetAll();
    }
    QPushButton* remove = w->ui.comFileRemSel;
    TabTargetFrom(w, remove);
    QTRY_COMPARE(QApplication::focusWidget(), remove);

    FocusMoves moves(&w.window());
    Press(Qt::Key_Space);
    QTRY_COMPARE(NameOf(QApplication::focusWidget()), NameOf(Control(w, then)));
    QCOMPARE(w->VL_File->GetCnt(), all ? 0 : 1);
    QCoreApplication::processEvents();
    QCOMPARE(moves.names, QStringList{NameOf(Control(w, then))});
  }

  // An import shows the list it filled, with the focus in it, from either
  // page: the user does not Tab across the page to reach it. The main
  // window is active again and Tab goes on from the list, also where the
  // file name box's list of names was still open as Enter chose the file
  // (the desktop's activation of the main window comes while it is open).
  void anImportPutsTheFocusInItsList_data() {
    QTest::addColumn<QString>("from");  // the control with the focus
    QTest::addColumn<int>("key");       // the import's shortcut
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("names_open");  // the file name box's list open at Enter
    QTest::newRow("scan list, from the Find and Replace page")
        << "txtStringFind" << int(Qt::Key_B) << "VL_File" << 0 << false;
    QTest::newRow("scan list, from that list")
        << "VL_File" << int(Qt::Key_B) << "VL_File" << 0 << false;
    QTest::newRow("string pairs, from the Select Files page")
        << "cboFullPath" << int(Qt::Key_E) << "VL_String" << 1 << false;
    QTest::newRow("scan list, the list of names open at Enter")
        << "txtStringFind" << int(Qt::Key_B) << "VL_File" << 0 << true;
    QTest::newRow("string pairs, the list of names open at Enter")
        << "cboFullPath" << int(Qt::Key_E) << "VL_String" << 1 << true;
  }

  void anImportPutsTheFocusInItsList() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, list);
    QFETCH(int, tab);
    QFETCH(bool, names_open);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    const QString file = folder.path() + (key == Qt::Key_B ? "/files.sfl" : "/pairs.rsl");
    folder.Write(QFileInfo(file).fileName(), key == Qt::Key_B ? folder.File("a.txt") + "\r\n"
                                                              : QByteArray("alpha\tomega\r\n"));
    QWidget* start = Control(w, from);
    TabTargetFrom(w, start);
    QTRY_COMPARE(QApplication::focusWidget(), start);

    ModalAnswerer answers;
    answers.Type("dlgFile", "fileNameEdit", file);
    if (names_open) {
      answers.Do("dlgFile", [&w](QWidget* dialog) { EnterWithTheListOfNamesOpen(dialog, &w.window()); });
    } else {
      answers.Press("dlgFile", "OkButton");
    }
    Press(Qt::Key(key), Qt::ControlModifier);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(w->ui.SSTab->Tab(), tab);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
    QTRY_COMPARE(NameOf(QApplication::focusWidget()), NameOf(Control(w, list)));
    QWidget* filled = QApplication::focusWidget();
    Press(Qt::Key_Tab);
    QWidget* tabbed = QApplication::focusWidget();
    QCOMPARE(NameOf(tabbed), NameOf(TabTargetFrom(w, filled)));
  }

  // The results window closed by Esc leaves the main window active with
  // the focus back on Find, whichever order the desktop tells the closing
  // window's hide (the focus lost to no window) and the owner's activation
  // in, even after the program's own request to activate it.
  void theOwnerIsActiveInEitherOrder_data() {
    QTest::addColumn<bool>("activation_first");
    QTest::newRow("hide, then the owner's activation") << false;
    QTest::newRow("the owner's activation, then the hide") << true;
  }

  void theOwnerIsActiveInEitherOrder() {
    QFETCH(bool, activation_first);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    QPushButton* find = w->ui.comStringFind;
    TabTargetFrom(w, find);
    QTRY_COMPARE(QApplication::focusWidget(), find);

    std::unique_ptr<ClosingTold> told;
    ModalAnswerer answers;
    answers.Do("frmResult", [&](QWidget* results) {
      QTRY_VERIFY(QGuiApplication::focusWindow() == results->windowHandle());
      told = std::make_unique<ClosingTold>(results, &w.window(), activation_first);
      Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Space);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
    QTRY_COMPARE(QApplication::focusWidget(), find);
    // Settled: nothing told late takes it away.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &w.window());
  }

  // A run that ends while the user works in another program: its results
  // window asks the desktop to show it without the keyboard, and takes it
  // again a moment later, for when the user comes back; one that ends while
  // the user is in the program is shown as usual.
  void resultsShownWhileAwayLeaveTheKeyboard_data() {
    QTest::addColumn<bool>("away");
    QTest::newRow("the user in another program") << true;
    QTest::newRow("the user in the program") << false;
  }

  void resultsShownWhileAwayLeaveTheKeyboard() {
    QFETCH(bool, away);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    QWindow other;  // another program's window
    if (away) {
      other.setGeometry(0, 0, 1, 1);
      other.show();
      other.requestActivate();
      QTRY_VERIFY(QGuiApplication::focusWindow() == &other);
      QTest::qWait(700);  // the user has been there a while
    }
    bool refused = false;
    bool hinted = false;
    bool shown = false;
    ModalAnswerer answers;
    answers.Do("frmResult", [&](QWidget* results) {
      QWindow* handle = results->windowHandle();
      // What it asked the desktop as it showed, then once the moment passed.
      refused = handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
      hinted = handle->property("_q_showWithoutActivating").toBool();
      shown = true;
      QTRY_VERIFY(!handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
      QVERIFY(!handle->property("_q_showWithoutActivating").toBool());
      results->close();
    });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(shown);
    QCOMPARE(refused, away);
    QCOMPARE(hinted, away);
  }

  // The user who leaves for another program just after closing the results
  // (X11 tells it 400 ms late) stays there: the main window, active again
  // as the results closed, does not take the keyboard back.
  void aUserWhoLeavesJustAfterAClosingStaysAway() {
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    QPushButton* find = w->ui.comStringFind;
    TabTargetFrom(w, find);
    QTRY_COMPARE(QApplication::focusWidget(), find);
    ModalAnswerer answers;
    answers.Do("frmResult", [](QWidget* results) {
      QTRY_VERIFY(QGuiApplication::focusWindow() == results->windowHandle());
      Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Space);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
    QTest::qWait(700);
    QWindow other;  // another program's window
    other.setGeometry(0, 0, 1, 1);
    other.show();
    other.requestActivate();
    QTRY_VERIFY(QGuiApplication::focusWindow() == &other);
    QTest::qWait(1000);
    QVERIFY(QGuiApplication::focusWindow() == &other);
  }

  // A window closed by Esc gives the focus back to the control the user
  // left for it: Replace for the results, the list for the undo window and
  // for "Find in" (after a Find that moved the list's row).
  void closedWindowsGiveTheFocusBack_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    QTest::newRow("results after Replace") << "comStringReplace" << "frmResult";
    QTest::newRow("undo window") << "VL_File" << "frmUndo";
    QTest::newRow("find in the file list") << "VL_List" << "frmFind";
  }

  void closedWindowsGiveTheFocusBack() {
    QFETCH(QString, control);
    QFETCH(QString, window);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    QWidget* left = Control(w, control);
    TabTargetFrom(w, left);
    QTRY_COMPARE(QApplication::focusWidget(), left);

    ModalAnswerer answers;
    if (window == "frmResult") {
      answers.Do("frmResult", [](QWidget* results) {
        QTRY_VERIFY(QGuiApplication::focusWindow() == results->windowHandle());
        Press(Qt::Key_Escape);
      });
      Press(Qt::Key_Space);
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    } else if (window == "frmUndo") {
      // Something to undo: a replace, its results closed at once.
      answers.Do("frmResult", [](QWidget* results) { results->close(); });
      w->ui.comStringReplace->click();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
      QTRY_COMPARE(QApplication::activeWindow(), &w.window());
      left->setFocus();
      Press(Qt::Key_H, Qt::ControlModifier);
      QTRY_COMPARE(QApplication::activeWindow(), IsFormLoaded(window));
      Press(Qt::Key_Escape);
    } else {
      w->m_list = w->VL_List;
      w->MenuItem("M_PopupFile_Find")->trigger();
      QWidget* find = IsFormLoaded(window);
      QTRY_COMPARE(QApplication::activeWindow(), find);
      QTest::keyClicks(QApplication::focusWidget(), "b.txt");
      Press(Qt::Key_Return);
      QCOMPARE(w->VL_List->GetItem(), 1);
      Press(Qt::Key_Escape);
    }
    QTRY_VERIFY(IsFormLoaded(window) == nullptr || !IsFormLoaded(window)->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
    QTRY_COMPARE(NameOf(QApplication::focusWidget()), NameOf(left));
  }
};

TENVIK_PROGRAM_TEST_MAIN(FocusReturnTest)
#include "focus_return_test.moc"
