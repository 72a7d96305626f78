// Where the keyboard goes when the program shows and closes its windows
// while the user works in another program, on X11 under a real window
// manager (openbox on Xvfb; ctest runs this test through
// scripts/with_window_manager.sh): the desktop, not the test, decides who
// gets the keys (support/desktop_user.h).
//
// Each wait for what must come waits as long as a loaded machine needs;
// what must not come is looked for once the moment it would have come has
// passed.
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <thread>

#include "main_window/main_window.h"
#include "services/windows/shown_while_away.h"
#include "support/desktop_user.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/scripted_host.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// What must not come would have come by then: the program counts the user
// away after 500 ms, refuses the keyboard for 500 ms after a quiet show and
// settles a closing within 600 ms.
constexpr int kSettlesMs = 1500;

// What the user met as the window that ends the run came while away.
struct Met {
  WId keyboard = 0;          // who had the keyboard a moment after it showed
  bool held_active = false;  // the program held it active all the same
  bool attention = false;    // it asked for attention
  QString typed;           // what the user typed meanwhile reached
  bool came_back = false;  // the user's switch to it gave it the keyboard
};

}  // namespace

class KeyboardAwayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      QSKIP("needs X11 with a window manager: ctest runs it through scripts/with_window_manager.sh");
    }
  }

  // A Replace during which the user goes to another program and types
  // there: the window that ends it (the results, or the message that
  // names the result file of a run from a list file) leaves the keyboard
  // there and asks for attention; the user switches back to it and closes
  // it by its key, and the main window, not the other program, has the
  // keyboard. Also where the user left while a read held the window's
  // thread (a share that stalls): the loss reaches the program only once
  // the read goes on, and counts from when it happened.
  void windowShownWhileAwayAndClosedByItsKey_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("listFile");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("key");
    QTest::newRow("results, the user left during the run") << false << false << "frmResult" << "Escape";
    QTest::newRow("results, the user left while a read held the window's thread")
        << true << false << "frmResult" << "Escape";
    QTest::newRow("message of a run from a list file, the user left during the run")
        << false << true << "frmMsgBox" << "Return";
  }

  void windowShownWhileAwayAndClosedByItsKey() {
    QFETCH(bool, held);
    QFETCH(bool, listFile);
    QFETCH(QString, window);
    QFETCH(QString, key);
    // Enough files for the run to ask whether to stop (at every 101st).
    FixtureFolder folder;
    QByteArray listed;
    for (int i = 0; i < 300; ++i) {
      listed += folder.Write(QStringLiteral("f%1.txt").arg(i, 3, 10, QChar('0')), "alpha beta\n") + "\r\n";
    }
    MainWindowFixture w;
    const WId main = w->winId();
    QVERIFY2(WaitFor([main] { return KeyboardWindow() == main; }),
             "the window manager never gave the main window the keyboard");
    SetUpARun(w.window(), folder.path(), "alpha", "omega");
    if (listFile) {
      w->ui.chkFileInput->setChecked(true);
      w->ui.txtFileInput->setText(QFile::decodeName(folder.Write("list.sfl", listed)));
    }

    AnotherProgram other;
    PollStepsHost host(w.app());
    bool files_read = false;
    bool left = false;
    host.at_poll = [&](int) {
      // The run names each file it reads: the user leaves as it begins, or,
      // where a read holds the window's thread, once it has read the last
      // file, so that the window that ends the run comes right after.
      files_read = files_read || host.last_status().contains(".txt");
      if (left || (held && (!files_read || host.last_status().contains(".txt")))) return;
      left = true;
      if (!other.Start() || !WaitFor([&] { return KeyboardWindow() == other.window(); }, !held)) {
        QFAIL("the user never reached the other program");
      }
      if (held) {
        // The read holds the window's thread a while longer: the program
        // hears nothing of the loss until it returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettlesMs));
      } else {
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == nullptr, kComesMs);
        QTest::qWait(kSettlesMs);  // the user has been there a while
      }
    };

    Met met;
    ModalAnswerer answers(kComesMs + 3 * kSettlesMs);
    answers.Do(window, [&](QWidget* shown) {
      QTest::qWait(kSettlesMs);
      met.keyboard = KeyboardWindow();
      met.held_active = QApplication::activeWindow() == shown;
      met.attention = AsksForAttention(shown->winId());
      Type("xyz");
      WaitFor([&] { return other.typed().endsWith("xyz"); });
      met.typed = other.typed();
      // The user comes back to it, and closes it by its key.
      SwitchTo(shown->winId());
      met.came_back = WaitFor([&] { return KeyboardWindow() == shown->winId(); });
      Keys(key);
    });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(left, "the run ended before the user left");
    QCOMPARE(folder.Read("f299.txt"), QByteArray("omega beta\n"));

    QVERIFY2(met.keyboard == other.window(), "the window took the keyboard from the other program");
    QVERIFY2(!met.held_active, "the program held the window active without the keyboard");
    QVERIFY(met.attention);
    QVERIFY(met.typed.endsWith("xyz"));
    QVERIFY2(met.came_back, "the user's switch to the window did not give it the keyboard");
    // Closed: the keyboard is the main window's, and stays so once the
    // closing has settled.
    QVERIFY2(WaitFor([main] { return KeyboardWindow() == main; }),
             "once closed the keyboard did not come to the main window");
    QTest::qWait(kSettlesMs);
    QCOMPARE(KeyboardWindow(), main);
    QCOMPARE(QApplication::activeWindow(), &w.window());
  }

  // The names a completer offers hold the keyboard for the window they
  // opened from: a box shown over it a while later (a name typed and
  // refused) takes the keyboard, the user never having left.
  void boxShownWhileTheCompletersNamesAreOfferedTakesTheKeyboard() {
    ShowWindowsQuietlyWhileAway();  // as the program's first window does
    QWidget window;
    window.setObjectName(QStringLiteral("frmTyping"));
    window.setGeometry(100, 80, 500, 200);
    auto* name_box = new QLineEdit(&window);
    name_box->setCompleter(new QCompleter(QStringList{"alpha", "alpine", "beta"}, name_box));
    window.show();
    const WId typing = window.winId();
    QVERIFY2(WaitFor([typing] { return KeyboardWindow() == typing; }),
             "the window manager never gave the window the keyboard");
    name_box->setFocus();
    Type("al");
    QVERIFY2(WaitFor([name_box] {
               const QWidget* offered = name_box->completer()->popup();
               return offered->isVisible() && QGuiApplication::focusWindow() == offered->windowHandle();
             }),
             "the completer never offered its names");
    QTest::qWait(kSettlesMs);  // longer than the program waits to count the user away

    QDialog box(&window);
    box.setObjectName(QStringLiteral("frmBox"));
    box.setWindowModality(Qt::WindowModal);
    box.show();
    QVERIFY2(WaitFor([&box] { return KeyboardWindow() == box.winId(); }),
             "the box shown over the window took no keyboard");
    QVERIFY(!AsksForAttention(box.winId()));
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(KeyboardAwayTest)
#include "keyboard_away_test.moc"
