// What a screen reader is told as the focus comes back after a command of
// the main window, where Qt's accessibility is active (X11 with the
// accessibility bus; ctest starts this test through
// scripts/with_accessibility_bus.sh): the focus events are caught on their
// way to the bus. The reader hears where the focus lands, once, not the
// controls it passed on the way.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "main_window/main_window.h"
#include "services/engine/engine.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The names told with the focus, in order.
QStringList& Heard() {
  static QStringList heard;
  return heard;
}

QAccessible::UpdateHandler g_bus = nullptr;  // passes every event on to the bus

void Listen(QAccessibleEvent* event) {
  if (event->type() == QAccessible::Focus) {
    QAccessibleInterface* iface = event->accessibleInterface();
    Heard() << (iface != nullptr ? iface->text(QAccessible::Name) : QStringLiteral("(nothing)"));
  }
  if (g_bus != nullptr) g_bus(event);
}

}  // namespace

class FocusHeardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      QSKIP(
          "needs X11 with the accessibility bus (offscreen, Qt's accessibility is never active): "
          "ctest runs it through scripts/with_accessibility_bus.sh");
    }
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "accessibility never became active on the bus", 10000);
    g_bus = QAccessible::installUpdateHandler(&Listen);
  }

  // Space on "Remove" in the files to scan: the reader hears the control
  // the focus lands on, once; nothing between (the button given the focus
  // back before it was disabled, then the focus moved on by Qt). Whether
  // the pressed button is told as it lets the focus go is the frame's own
  // matter, not this command's.
  void removeIsHeardWhereTheFocusLands_data() {
    QTest::addColumn<bool>("all");  // every file ticked: the list ends empty
    QTest::addColumn<QString>("lands");
    QTest::newRow("files left") << false << "Select All";
    QTest::newRow("every file removed") << true << "Files to scan";
  }

  void removeIsHeardWhereTheFocusLands() {
    QFETCH(bool, all);
    QFETCH(QString, lands);
    FixtureFolder folder;
    for (const char* name : {"one.txt", "two.txt", "three.txt", "four.txt"})
      folder.Write(name, "alpha\n");
    MainWindowFixture w;
    Engine& engine = w.app().engine();
    const int count = engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                       ProgramColumnFlags(), QByteArray());
    engine.SetState(ScanList, -1, all ? 1 : 0);
    if (!all) engine.SetState(ScanList, 0, 1);
    w->VL_File->SetCount(count);
    w->VL_File->SetAll();
    MainControls& ui = w->ui;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    ui.comFileRemSel->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), ui.comFileRemSel);

    Heard().clear();
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
    QTRY_COMPARE(Heard().isEmpty() ? QString() : Heard().back(), lands);
    QCoreApplication::processEvents();  // anything told at the next turn is heard too
    QStringList heard = Heard();
    if (!heard.isEmpty() && heard.front() == QStringLiteral("Remove")) heard.removeFirst();
    QCOMPARE(heard, QStringList{lands});
  }

  // The desktop tells the focus lost to no window while it goes on handing
  // the main window the keys (X11, where the focus falls back to the window
  // under the pointer): the first Tab is heard where it lands, once.
  void theFirstKeyIsHeardWhateverTheDesktopToldBefore() {
    MainWindowFixture w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    QWidget* start = w->ui.cboFolderFile;
    start->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QWindow nowhere;  // not one of the program's windows: "none"
    nowhere.setGeometry(0, 0, 1, 1);
    nowhere.show();
    nowhere.requestActivate();
    QTRY_VERIFY(QGuiApplication::focusWindow() == &nowhere);

    Heard().clear();
    QTest::keyClick(w.window().windowHandle(), Qt::Key_Tab);
    QTRY_VERIFY(!Heard().isEmpty());
    QCoreApplication::processEvents();  // anything told at the next turn is heard too
    QWidget* landed = QApplication::focusWidget();
    QVERIFY(landed != nullptr && landed != start);
    QCOMPARE(Heard(), QStringList{QAccessible::queryAccessibleInterface(landed)->text(QAccessible::Name)});
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(FocusHeardTest)
#include "focus_heard_test.moc"
