// What every window builds on: the registry of loaded windows, the owner
// gate and the lock of tool windows, twips, system colours, the X server's
// clock laid on the program's.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "services/long_command.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "services/windows/system_colours.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"
#include "services/windows/x11_clock.h"
#include "support/program_test_main.h"
#include "support/queued_input.h"

using namespace tenvik::program;
using tenvik::testing::QueueClick;

namespace {

// An X11 event: its server stamp, and when the program heard it.
struct Heard {
  uint32_t stamp;
  int64_t at;
};

// A main window with a menu bar, a central widget and a status bar.
struct MainShell {
  QMainWindow window;
  QPushButton* button;
  QLineEdit* disabled_before;
  MainShell() {
    window.menuBar()->addMenu("File")->addAction("Exit");
    window.setCentralWidget(new QWidget);
    button = new QPushButton("Go", window.centralWidget());
    window.statusBar()->showMessage("ready");
    disabled_before = new QLineEdit(&window);
    disabled_before->setEnabled(false);
  }
};

// What the screen shows of `widget` now: its part of its window's picture,
// drawn once the pending repaints have run.
QImage OnScreen(QWidget* widget) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QWidget* window = widget->window();
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return window->screen()->grabWindow(window->winId()).toImage().copy(area).convertToFormat(
      QImage::Format_RGB32);
}

bool CloseAccepted(QWidget* window) {
  QCloseEvent event;
  QApplication::sendEvent(window, &event);
  return event.isAccepted();
}

}  // namespace

Q_DECLARE_METATYPE(Heard)

class WindowSupportTest : public QObject {
  Q_OBJECT

 private slots:
  void loadedWindowsAreFoundByNameWithoutCase() {
    auto* box = new QWidget;
    MakeProgramWindow(box, "frmMsgBox");
    QCOMPARE(IsFormLoaded("frmmsgbox"), box);
    QCOMPARE(IsFormLoaded("FrmMsgBox"), box);
    box->hide();
    QCOMPARE(IsFormLoaded("frmMsgBox"), box);  // hidden windows stay loaded
    delete box;
    QCOMPARE(IsFormLoaded("frmMsgBox"), nullptr);
  }

  void aProgramWindowHasNoParentAndItsOwnerAsTransientParent() {
    QWidget owner;
    owner.setObjectName("frmMain");
    QWidget tool;
    MakeProgramWindow(&tool, "frmFind", &owner);
    QCOMPARE(tool.parentWidget(), nullptr);
    QCOMPARE(tool.windowHandle()->transientParent(), owner.windowHandle());
  }

  void disablingAWindowShutsItsContentNotTheWindow() {
    MainShell shell;
    QWidget owned;
    MakeProgramWindow(&owned, "frmProcess", &shell.window);
    OwnerGate::SetEnabled(&shell.window, false);
    QVERIFY(!OwnerGate::IsEnabled(&shell.window));
    QVERIFY(shell.window.isEnabled());
    QVERIFY(!shell.window.centralWidget()->isEnabled());
    QVERIFY(!shell.button->isEnabled());
    QVERIFY(!shell.window.menuBar()->isEnabled());
    QVERIFY(!shell.window.statusBar()->isEnabled());
    QVERIFY(owned.isEnabled());  // the windows it owns keep working
    QVERIFY(!CloseAccepted(&shell.window));

    OwnerGate::SetEnabled(&shell.window, true);
    QVERIFY(OwnerGate::IsEnabled(&shell.window));
    QVERIFY(shell.button->isEnabled());
    QVERIFY(shell.window.menuBar()->isEnabled());
    QVERIFY(!shell.disabled_before->isEnabled());  // given back as it was
    QVERIFY(CloseAccepted(&shell.window));
  }

  // A shut window is not redrawn greyed: its controls keep the picture
  // they had, changes made just before it was shut included, while they
  // take no input and a screen reader reads them as unavailable. A resize
  // draws it anew, shut; opening it draws it enabled.
  void aShutWindowKeepsItsPictureUntilItIsDrawnAnew() {
    MainShell shell;
    shell.window.resize(300, 200);
    shell.button->move(10, 40);  // clear of the line edit over the window's corner
    shell.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
    OnScreen(shell.button);
    shell.button->setText("Run");  // drawn at the next turn of events
    const QImage enabled = shell.button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSignalSpy clicks(shell.button, &QPushButton::clicked);

    OwnerGate::SetEnabled(&shell.window, false);
    QueueClick(shell.button);
    QCOMPARE(OnScreen(shell.button), enabled);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(QAccessible::queryAccessibleInterface(shell.button)->state().disabled);

    shell.window.resize(320, 220);
    const QImage shut = OnScreen(shell.button);
    QVERIFY(shut != enabled);  // drawn as it is: disabled
    QCOMPARE(shut, shell.button->grab().toImage().convertToFormat(QImage::Format_RGB32));

    OwnerGate::SetEnabled(&shell.window, true);
    QCOMPARE(OnScreen(shell.button), enabled);
    QVERIFY(!QAccessible::queryAccessibleInterface(shell.button)->state().disabled);
    QCOMPARE(clicks.count(), 0);  // the click made while shut is not replayed
  }

  // A shut window lets go of the focus at once, without passing it along
  // its controls (a reader would hear each one), and gives it back when it
  // opens: to the control that had it, or, where that one can no longer
  // take it, to the control Tab reaches next. Opened and shut again at
  // once (one frame after another), it gives the focus back only once.
  void aShutWindowGivesTheFocusBack_data() {
    QTest::addColumn<bool>("in_frame");   // the controls stand in a frame, or on the window
    QTest::addColumn<bool>("disable");    // the focused control is disabled while shut
    QTest::addColumn<int>("frames");      // shut and opened this many times in a row
    QTest::newRow("control in a frame") << true << false << 1;
    QTest::newRow("control on the window") << false << false << 1;
    QTest::newRow("control disabled meanwhile") << true << true << 1;
    QTest::newRow("three frames in a row") << true << false << 3;
  }

  void aShutWindowGivesTheFocusBack() {
    QFETCH(bool, in_frame);
    QFETCH(bool, disable);
    QFETCH(int, frames);
    QWidget window;
    QWidget* holder = in_frame ? new QWidget(&window) : &window;
    QList<QPushButton*> buttons;
    for (const char* name : {"first", "second", "third"}) {
      buttons << new QPushButton(name, holder);
      buttons.last()->setObjectName(name);
      buttons.last()->move(0, 30 * int(buttons.size()));
    }
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    buttons[1]->setFocus(Qt::TabFocusReason);
    QSignalSpy moves(qApp, &QApplication::focusChanged);

    for (int frame = 0; frame < frames; ++frame) {
      OwnerGate::SetEnabled(&window, false);
      QCOMPARE(QApplication::focusWidget(), nullptr);
      QCOMPARE(moves.count(), 1);  // let go, and nowhere else
      if (disable) buttons[1]->setEnabled(false);
      OwnerGate::SetEnabled(&window, true);
    }
    QTRY_COMPARE(QApplication::focusWidget(), disable ? buttons[2] : buttons[1]);
    QCOMPARE(moves.count(), 2);
  }

  void toolWindowsAreLockedWhileALongCommandRuns() {
    MainShell shell;
    QWidget tool;
    auto* find = new QPushButton("Find", &tool);
    OwnerGate::RegisterToolWindow(&tool);
    OwnerGate::LockToolWindows(true);
    QVERIFY(!find->isEnabled());
    QVERIFY(!CloseAccepted(&tool));
    // A tool window opened during the command is locked too.
    QWidget later;
    auto* later_button = new QPushButton("Go", &later);
    OwnerGate::RegisterToolWindow(&later);
    QVERIFY(!later_button->isEnabled());
    // Enabling the main window does not unlock them; the end of the command does.
    OwnerGate::SetEnabled(&shell.window, false);
    OwnerGate::SetEnabled(&shell.window, true);
    QVERIFY(!find->isEnabled());
    OwnerGate::LockToolWindows(false);
    QVERIFY(find->isEnabled());
    QVERIFY(later_button->isEnabled());
    QVERIFY(CloseAccepted(&tool));
  }

  // The frame of an engine command shuts the window, locks the tool windows
  // and suspends the lists' painting; a frame inside it gives back nothing
  // it did not take; a failure that leaves the scope gives everything back.
  void theLongCommandFrame() {
    MainShell shell;
    const auto standing = [&] {
      return !OwnerGate::IsEnabled(&shell.window) && OwnerGate::ToolWindowsLocked() &&
             VirtualListView::EnginePaintingSuspended();
    };
    {
      LongCommand outer(&shell.window);
      QVERIFY(standing());
      QVERIFY(QApplication::overrideCursor() != nullptr);
      {
        LongCommand inner(&shell.window, false);
        inner.End();
      }
      QVERIFY(standing());
    }
    QVERIFY(OwnerGate::IsEnabled(&shell.window));
    QVERIFY(!OwnerGate::ToolWindowsLocked());
    QVERIFY(!VirtualListView::EnginePaintingSuspended());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    try {
      LongCommand failing(&shell.window);
      throw std::runtime_error("engine number not bound");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(OwnerGate::IsEnabled(&shell.window));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // A window someone else shut stays shut.
    OwnerGate::SetEnabled(&shell.window, false);
    { LongCommand command(&shell.window); }
    QVERIFY(!OwnerGate::IsEnabled(&shell.window));
    OwnerGate::SetEnabled(&shell.window, true);
  }

  void twipsAreFifteenToThePixelAt96Dpi() {
    QCOMPARE(ScreenDpi(), 96.0);
    QCOMPARE(TwipsToPixels(1440), 96);
    QCOMPARE(TwipsToPixels(1080), 72);
    QCOMPARE(TwipsToPixels(7.5), 0);    // halves go to the even neighbour
    QCOMPARE(TwipsToPixels(22.5), 2);
    QCOMPARE(PixelsToTwips(80), 1200.0);
    // Wide geometry stays exact: no 16-bit overflow.
    QCOMPARE(TwipsToPixels(15 * 40000), 40000);
  }

  void systemColoursComeFromThePalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    palette.setColor(QPalette::Button, QColor(7, 8, 9));
    palette.setColor(QPalette::ToolTipBase, QColor(10, 11, 12));
    palette.setColor(QPalette::Highlight, QColor(13, 14, 15));
    GetSystemColors(palette);
    QCOMPARE(SysColor(kSysWindow), QColor(1, 2, 3));
    QCOMPARE(SysColor(kSysWindowText), QColor(4, 5, 6));
    QCOMPARE(SysColor(kSysButtonFace), QColor(7, 8, 9));
    QCOMPARE(SysColor(kSysInfoBackground), QColor(10, 11, 12));
    QCOMPARE(SysColor(kSysHighlight), QColor(13, 14, 15));
    QCOMPARE(SysColor(29), QColor(7, 8, 9));  // entry 29 reads the button face again
    // Read once: a later change of the palette shows at the next start.
    palette.setColor(QPalette::Base, Qt::red);
    QCOMPARE(SysColor(kSysWindow), QColor(1, 2, 3));
  }

  // When an X11 event happened, on the program's clock: an event heard
  // late (the window's thread was held) tells when it happened, by the
  // events heard at once; never earlier than it was.
  void theServersClockIsLaidOnTheProgramsByTheEventsHeardAtOnce_data() {
    QTest::addColumn<QList<Heard>>("heard");
    QTest::addColumn<uint32_t>("stamp");
    QTest::addColumn<qint64>("happened");  // -1: not known
    QTest::newRow("nothing heard yet") << QList<Heard>{} << 1000u << qint64(-1);
    QTest::newRow("an event heard at once") << QList<Heard>{{1000, 5000}} << 900u << qint64(4900);
    QTest::newRow("an event heard 3 s late") << QList<Heard>{{1000, 5000}, {2000, 9000}} << 2000u
                                             << qint64(6000);
    QTest::newRow("a later event heard sooner") << QList<Heard>{{1000, 5020}, {3000, 7005}} << 1000u
                                                << qint64(5005);
    QTest::newRow("across the wrap of the server's milliseconds")
        << QList<Heard>{{0xFFFFFF00u, 1000}, {0x00000100u, 1512}} << 0x00000080u << qint64(1384);
    QTest::newRow("a stamp from before the wrap, heard after it")
        << QList<Heard>{{0x00000100u, 1512}} << 0xFFFFFFF0u << qint64(1240);
  }

  void theServersClockIsLaidOnTheProgramsByTheEventsHeardAtOnce() {
    QFETCH(QList<Heard>, heard);
    QFETCH(uint32_t, stamp);
    QFETCH(qint64, happened);
    X11Clock clock;
    for (const Heard& event : heard) clock.Heard(event.stamp, event.at);
    const std::optional<int64_t> at = clock.LocalTime(stamp);
    QCOMPARE(at.value_or(-1), happened);
  }
};

TENVIK_PROGRAM_TEST_MAIN(WindowSupportTest)
#include "window_support_test.moc"
