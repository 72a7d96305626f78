// The chronometer, the progress monitor with frmProcess, and the engine's
// callbacks meeting the monitor on the real engine: the delayed opening,
// Cancel and the window box, the owner and the tool windows shut while a
// command runs, and the monitor stopped before a review and armed again
// after it.
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "services/messages/display_message.h"
#include "services/progress/chronometer.h"
#include "services/progress/progress_bar.h"
#include "services/progress/progress_monitor.h"
#include "services/progress/progress_window.h"
#include "services/windows/owner_gate.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/scripted_host.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::ScriptedReviewer;
using tenvik::testing::TestProgram;

namespace {

// Tests the chronometer's formatting and freezing, then the progress monitor on a real program:
// the delayed opening of frmProcess, the gate that shuts the caller's content and registered tool
// windows, Cancel and the window box raising the interrupt while the window stays up, the caller's
// bar text, percent and moving block, and how a message box or the engine's match reviews hold
// back or close the window. Each monitor test builds its own TestProgram and CallingWindow and
// calls monitor.Shutdown before it returns.
const ColumnFlags kNoColumns{};

// A calling window as a long command has one: content, and a bar.
struct CallingWindow {
  QMainWindow window;
  // Created without a parent and given to the content widget in the constructor, so it is deleted
  // with the window's widget tree.
  ProgressBar* bar = new ProgressBar;
  CallingWindow() {
    window.setObjectName(QStringLiteral("frmCaller"));
    auto* content = new QWidget;
    bar->setParent(content);
    // The bar's width of 200 is the base for every filled edge checked in
    // barsShowTheTextThePercentAndTheMovingBlock: 40% gives 80, and a hundredth of it gives the
    // block's step of 2.
    bar->setGeometry(0, 0, 200, 20);
    window.setCentralWidget(content);
    // A fixed, shown owner gives the centring check in theWindowOpensAfterTheDelayOverItsOwner a
    // known frame to compare against.
    window.setGeometry(300, 200, 640, 480);
    window.show();
  }
};

}  // namespace

class ProgressTest : public QObject {
  Q_OBJECT

 private slots:
  // Worked values: 75000 ms is 75 s, so 1 min 15 s; 1999 ms truncates to 1 s; 25 hours shows as 01
  // because the hours field wraps at 24.
  void chronometerFormat_data() {
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << qint64(0) << "00:00:00";
    QTest::newRow("75 seconds") << qint64(75'000) << "00:01:15";
    QTest::newRow("parts of a second are dropped") << qint64(1'999) << "00:00:01";
    QTest::newRow("ten hours") << qint64(36'000'000) << "10:00:00";
    QTest::newRow("the hours wrap after 24") << qint64(25 * 3'600'000LL) << "01:00:00";
  }

  void chronometerFormat() {
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, shown);
    QCOMPARE(Chronometer::Format(elapsedMs, QStringLiteral("hh:mm:ss")), shown);
  }

  // The clock is replaced by a lambda over now, so elapsed time moves only when the test adds to
  // it.
  void chronometerShowsTheElapsedTimeAndKeepsTheLast() {
    qint64 now = 5'000'000;
    Chronometer chrono;
    chrono.clock = [&] { return now; };
    QLabel panel;
    panel.setText(QStringLiteral("before"));
    chrono.Panel = &panel;

    // Before Startup there is no start time, so the panel keeps its old text.
    chrono.Update();  // stopped: nothing changes
    QCOMPARE(panel.text(), QStringLiteral("before"));
    chrono.Startup();
    QCOMPARE(panel.text(), QStringLiteral("00:00:00"));
    QVERIFY(chrono.timer().isActive());
    now += 75'000;
    chrono.Update();
    QCOMPARE(panel.text(), QStringLiteral("00:01:15"));
    now += 2'000;
    // Shutdown writes the final reading, 75 + 2 = 77 s, and stops the timer; the later Update
    // leaves it frozen.
    chrono.Shutdown();
    QCOMPARE(panel.text(), QStringLiteral("00:01:17"));
    QVERIFY(!chrono.timer().isActive());
    now += 60'000;
    chrono.Update();
    QCOMPARE(panel.text(), QStringLiteral("00:01:17"));
  }

  // The owner and the tool window are shut at once by Delay, before any window exists; the window
  // itself waits for the 2000 ms delay.
  void aCommandWithinTheDelayNeverShowsTheWindow() {
    TestProgram program;
    ProgressMonitor& monitor = program.app().monitor();
    CallingWindow caller;
    QWidget tool;
    tool.setObjectName(QStringLiteral("frmTool"));
    auto* tool_button = new QPushButton(&tool);
    OwnerGate::RegisterToolWindow(&tool);
    tool.show();

    monitor.Delay(2000, "Find files", "Now looking for files", &caller.window, false, false);
    // OwnerGate reports the owner shut even though only the central widget's enabled flag is
    // checked next.
    QVERIFY(!OwnerGate::IsEnabled(&caller.window));
    QVERIFY(!caller.window.centralWidget()->isEnabled());
    QVERIFY(!tool_button->isEnabled());
    QVERIFY(monitor.IsArmed());
    QVERIFY(monitor.MFrm() == nullptr);

    monitor.Shutdown();
    QVERIFY(OwnerGate::IsEnabled(&caller.window));
    QVERIFY(caller.window.centralWidget()->isEnabled());
    QVERIFY(tool_button->isEnabled());
    QVERIFY(!monitor.IsArmed());
    // Lets any queued timer fire, so a window opened late by the delay would be caught.
    QTest::qWait(50);
    QVERIFY(ModalAnswerer::VisibleWindow("frmProcess") == nullptr);
    // The texts stay for a question to arm the monitor again.
    QCOMPARE(monitor.message, QStringLiteral("Now looking for files"));
  }

  void theWindowOpensAfterTheDelayOverItsOwner() {
    TestProgram program;
    ProgressMonitor& monitor = program.app().monitor();
    program.app().chronometer().Startup();
    CallingWindow caller;
    // A 30 ms delay; QTRY_VERIFY polls until the window has opened and is visible.
    monitor.Delay(30, "Find files", "Now looking for file '/home/user/docs/*.txt'", &caller.window,
                  false, false);
    QTRY_VERIFY(monitor.MFrm() != nullptr && monitor.MFrm()->isVisible());
    ProgressWindow* window = monitor.MFrm();
    QCOMPARE(window->objectName(), QStringLiteral("frmProcess"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Find files"));
    QCOMPARE(window->Action(), QStringLiteral("Now looking for file '/home/user/docs/*.txt'"));
    QCOMPARE(window->timeLabel()->text(), QStringLiteral("00:00:00"));
    // The window is made transient for the caller, so the window manager keeps it over that owner.
    QCOMPARE(window->windowHandle()->transientParent(), caller.window.windowHandle());
    const QPoint centre = window->frameGeometry().center();
    // A tolerance of 2 pixels allows for rounding when the centre is worked out from odd sizes.
    QVERIFY2((centre - caller.window.frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    // The owner's content stays shut while the window is up, not the window itself.
    QVERIFY(caller.window.isEnabled());
    QVERIFY(!caller.window.centralWidget()->isEnabled());
    monitor.SetBarText(QStringLiteral("Now searching in /home/user/docs/a.txt"));
    monitor.UpdateBar(40, true);
    CaptureWindow(window, "frmProcess");

    monitor.Shutdown();
    QVERIFY(monitor.MFrm() == nullptr);
    QVERIFY(caller.window.centralWidget()->isEnabled());
    // Stops the chronometer started above, so the app's shared timer is left inactive.
    program.app().chronometer().Shutdown();
  }

  void cancelAndTheWindowBoxRaiseTheFlagAndLeaveTheWindowOpen_data() {
    QTest::addColumn<bool>("byWindowBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("window box") << true;
  }

  void cancelAndTheWindowBoxRaiseTheFlagAndLeaveTheWindowOpen() {
    QFETCH(bool, byWindowBox);
    TestProgram program;
    ProgressMonitor& monitor = program.app().monitor();
    CallingWindow caller;
    monitor.Startup("Replace", "Replacing", &caller.window, {}, false, false);
    ProgressWindow* window = monitor.MFrm();
    QVERIFY(window != nullptr && window->isVisible());
    if (byWindowBox) {
      // close() returns false because the close event is refused; the window box only raises the
      // flag.
      QVERIFY(!window->close());
    } else {
      QTest::mouseClick(window->findChild<QPushButton*>("ComCancel"), Qt::LeftButton);
    }
    QVERIFY(program.app().interrupt().Active());
    QCOMPARE(program.app().interrupt().Origin(), QStringLiteral("Operator"));
    QVERIFY(window->isVisible());
    monitor.Shutdown();
    // Clears the interrupt flag, which the program object keeps until it is reset.
    program.app().interrupt().IReset();
  }

  // Delay is called from inside the message box's handler; 150 ms covers several 20 ms delays, yet
  // the window must not open under the box, and it opens only once the box is gone.
  void theWindowWaitsWhileAMessageBoxIsOpen() {
    TestProgram program;
    ProgressMonitor& monitor = program.app().monitor();
    CallingWindow caller;
    bool opened_under_box = true;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget*) {
      monitor.Delay(20, "Find files", "Looking", &caller.window, false, false);
      QTest::qWait(150);  // several delays pass while the box is up
      opened_under_box = monitor.MFrm() != nullptr;
    });
    answers.Press("frmMsgBox", "ComOK");
    MessageRequest request;
    request.message = QStringLiteral("A question");
    request.buttons = kAnswerOk;
    DisplayMessage(request);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(!opened_under_box);
    QVERIFY(monitor.IsArmed());
    QTRY_VERIFY(monitor.MFrm() != nullptr);
    monitor.Shutdown();
  }

  void barsShowTheTextThePercentAndTheMovingBlock() {
    TestProgram program;
    ProgressMonitor& monitor = program.app().monitor();
    CallingWindow caller;
    // Gives the monitor the caller's own bar, so Delay with its bar flag set writes there instead
    // of waiting for frmProcess.
    monitor.m_bar = caller.bar;
    monitor.Delay(2000, "Copy", "Copying", &caller.window, true, false);
    QCOMPARE(caller.bar->text(), QStringLiteral("Copying"));
    QVERIFY(caller.bar->isVisible());

    monitor.UpdateBar(40, true);
    QCOMPARE(caller.bar->text(), QStringLiteral("Copying 40%"));
    QCOMPARE(caller.bar->filledRight(), 80);
    // Values past 100 fill the whole 200 pixels; with the percent flag false only the bare text is
    // shown.
    monitor.UpdateBar(150, false);
    QCOMPARE(caller.bar->text(), QStringLiteral("Copying"));
    QCOMPARE(caller.bar->filledRight(), 200);
    // A negative value is clamped to 0, both in the text and in the filled width.
    monitor.UpdateBar(-5, true);
    QCOMPARE(caller.bar->text(), QStringLiteral("Copying 0%"));
    QCOMPARE(caller.bar->filledRight(), 0);

    // After Delay the block's centre starts at the left edge, moves by a
    // hundredth of the width and wraps once it has left the bar.
    monitor.Delay(2000, "Copy", "Copying", &caller.window, true, false);
    monitor.Animate();
    QCOMPARE(caller.bar->filledLeft(), 0);
    // The block is 40 wide with its centre at 0, so only its right half, 0..20, lies on the bar.
    QCOMPARE(caller.bar->filledRight(), 20);
    monitor.Animate();
    QCOMPARE(caller.bar->filledRight(), 22);
    // After 111 steps of 2 pixels the block's left edge has reached 200, the bar's right end.
    for (int step = 3; step <= 111; ++step) monitor.Animate();
    QCOMPARE(caller.bar->filledLeft(), 200);  // at the right edge
    QCOMPARE(monitor.AnimationPosition(), 111);
    monitor.Animate();  // the block left the bar: it comes back from the left
    QCOMPARE(caller.bar->filledLeft(), 0);
    QCOMPARE(caller.bar->filledRight(), 0);
    // On wrapping, the position jumps to -9, where the whole block lies left of the bar and the
    // filled span is empty.
    QCOMPARE(monitor.AnimationPosition(), -9);

    monitor.Shutdown();
    QVERIFY(!caller.bar->isVisible());
    // Shutdown hides the bar and clears its text, so a later command starts blank.
    QCOMPARE(caller.bar->text(), QString());
  }

  void aReviewStopsTheMonitorAndArmsItAgain_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("openAfterTheRun");
    // Two continue answers leave the monitor armed to wait out its delay again; accept-all reopens
    // the window at once.
    QTest::newRow("continue: back after two more seconds") << QList<int>{kProcessFile, kProcessFile}
                                                            << false;
    QTest::newRow("accept all: back at once") << QList<int>{kProcessFile, kProcessAll} << true;
  }

  void aReviewStopsTheMonitorAndArmsItAgain() {
    QFETCH(QList<int>, answers);
    QFETCH(bool, openAfterTheRun);
    TestProgram program;
    FixtureFolder folder;
    folder.Write("a.txt", "alpha beta");
    folder.Write("b.txt", "beta alpha");
    folder.Write("c.txt", "nothing");
    Engine& engine = program.engine();
    // Three files match the pattern; the returned count is checked so the later match count rests
    // on them.
    QCOMPARE(engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt", kNoColumns), 3);
    engine.SetState(ScanList, -1, 1);
    engine.AddStringPair("alpha", "");
    engine.SetState(StringPairList, -1, 1);

    ProgressMonitor& monitor = program.app().monitor();
    ScriptedReviewer reviewer;
    reviewer.answers.assign(answers.begin(), answers.end());
    // What the monitor showed when each review was asked.
    QStringList seen;
    // Runs inside each review and records whether the window was open and the owner enabled at
    // that moment.
    reviewer.while_reviewing = [&](const QString&) {
      seen << QStringLiteral("window %1, owner %2")
                  .arg(monitor.MFrm() != nullptr ? "open" : "closed",
                       OwnerGate::IsEnabled(monitor.OFrm) ? "enabled" : "disabled");
    };
    program.app().engineHost().SetMatchReviewer(&reviewer);
    CallingWindow caller;
    monitor.Startup("Find strings", "Looking for strings", &caller.window, {}, false, false);

    FindOptions options;
    options.review = true;
    // Only a.txt and b.txt contain alpha, so two matches are kept after the two reviews.
    QCOMPARE(engine.FindString(options), 2);  // two matches kept
    // Before each review the window was closed and the owner given back.
    QCOMPARE(seen, (QStringList{"window closed, owner enabled", "window closed, owner enabled"}));
    QCOMPARE(monitor.MFrm() != nullptr, openAfterTheRun);
    QCOMPARE(monitor.IsArmed(), !openAfterTheRun);
    // After the run the owner is shut again, as it was before the first review.
    QVERIFY(!OwnerGate::IsEnabled(&caller.window));
    QCOMPARE(monitor.message, QStringLiteral("Looking for strings"));
    // A reopened window has its bar text restored rather than left empty.
    if (openAfterTheRun) QVERIFY(!monitor.MFrm()->bar()->text().isEmpty());
    monitor.Shutdown();
    program.app().engineHost().SetMatchReviewer(nullptr);
  }

  void pressingCancelInTheWindowStopsARunningCommand_data() {
    QTest::addColumn<bool>("byWindowBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("window box") << true;
  }

  void pressingCancelInTheWindowStopsARunningCommand() {
    QFETCH(bool, byWindowBox);
    TestProgram program;
    FixtureFolder folder;
    QByteArray list;
    constexpr int kFiles = 60;
    // Each name goes on its own CRLF-ended line, the list format the run reads; sixty files give
    // the run enough turns for the press to land partway.
    for (int i = 0; i < kFiles; ++i) list += folder.Write(QString("f%1.txt").arg(i), "alpha") + "\r\n";
    const QByteArray list_file = folder.Write("files.sfl", list);
    program.engine().AddStringPair("alpha", "omega");
    program.engine().SetState(StringPairList, -1, 1);
    ProgressMonitor& monitor = program.app().monitor();
    CallingWindow caller;
    monitor.Startup("Find strings", "Looking", &caller.window, {}, false, false);
    ProgressWindow* window = monitor.MFrm();
    // The press is handled at the first pending-event turn inside the run.
    QTimer::singleShot(0, window, [window, byWindowBox] {
      if (byWindowBox) {
        window->close();
      } else {
        window->findChild<QPushButton*>("ComCancel")->click();
      }
    });
    const ListFileRun run{list_file, folder.File("files.rlt")};
    // The cancelled run reports no matches, though every file holds alpha.
    QCOMPARE(program.engine().FindString(FindOptions{}, &run), 0);
    QVERIFY(!program.app().interrupt().Active());
    // Fewer result lines than files shows the run stopped before reaching the last file.
    const int lines = folder.Read("files.rlt").count("\r\n");
    QVERIFY2(lines < kFiles, QByteArray::number(lines));
    // The press only raises the interrupt; the window stays until Shutdown.
    QVERIFY(window->isVisible());  // only the command's end closes it
    monitor.Shutdown();
  }
};

TENVIK_PROGRAM_TEST_MAIN(ProgressTest)
#include "progress_test.moc"
