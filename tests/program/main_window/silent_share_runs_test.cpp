// A share that already does not answer (a bindfs mount whose daemon is
// stopped) holds three of the files a command would read, beside three on
// the disk: every kind of run, over the scan list and over a list file,
// and Search in with its sub-folders, goes on with the window answering
// (no pause near the time the share stays stopped), tells the share once
// in a "No answer" message, and finishes the rest: the results window
// shows the three files done and the share's three as failed, a replace
// rewrites the three and leaves the share's as they were.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "support/answering.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/stoppable_fuse_mount.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The deadline (1 s) and a loaded machine's delays, far below the time the
// share stays stopped: a window that waited on it would pause that long.
constexpr qint64 kWithinMs = 10000;

QString Shown(QWidget* box) { return box->findChild<QLabel*>(QStringLiteral("LabMessage"))->text(); }

struct Results {
  int matched = -1;
  int failed = -1;
};

}  // namespace

class SilentShareRunsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void aRunOverASilentShare_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("list_file");
    QTest::addColumn<QString>("done");  // what became of the share's files
    QTest::newRow("block Find") << "comBlockFind" << false << "were not searched";
    QTest::newRow("block Report") << "comBlockReport" << false << "were not searched";
    QTest::newRow("string Find") << "comStringFind" << false << "were not searched";
    QTest::newRow("block Replace") << "comBlockReplace" << false << "were left unchanged";
    QTest::newRow("string Replace") << "comStringReplace" << false << "were left unchanged";
    QTest::newRow("block Find over a list file") << "comBlockFind" << true << "were not searched";
    QTest::newRow("string Replace over a list file") << "comStringReplace" << true << "were left unchanged";
  }

  void aRunOverASilentShare() {
    QFETCH(QString, button);
    QFETCH(bool, list_file);
    QFETCH(QString, done);
    FixtureFolder tree, behind, outside;
    StoppableFuseMount share(behind.path(), tree.path() + "/share", false);
    if (!share.mounted()) QSKIP(qPrintable(share.why_not()));
    QByteArray listed;
    for (const char* name : {"share/s1.txt", "share/s2.txt", "share/s3.txt", "a.txt", "b.txt", "c.txt"}) {
      listed += tree.Write(name, "one alpha\n") + "\r\n";
    }
    MainWindowFixture w;
    Engine& engine = w.app().engine();
    // The share's files first: the run meets it before any other.
    const QByteArray list = outside.Write("files.sfl", listed);
    QCOMPARE(engine.LoadFileList(list, ProgramColumnFlags()), 6);
    w->VL_File->SetCount(6);
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
    engine.SetState(StringPairList, engine.AddStringPair("alpha", "omega") - 1, 1);
    w->VL_String->SetCount(1);
    w->VL_String->SetAll();
    w->ui.txtBlockFind->setPlainText("alpha");
    w->ui.txtBlockReplace->setPlainText("omega");
    if (list_file) {
      w->ui.chkFileInput->setChecked(true);
      w->ui.txtFileInput->setText(QString::fromUtf8(list));
    }

    ModalAnswerer answers(20000);
    if (button.endsWith("Report")) {
      // An earlier report, which the window compares with each file to scan.
      outside.Write("found.rep", "earlier\r\n");
      answers.Type(kDialog, "fileNameEdit", outside.path() + "/found.rep");
      answers.Press(kDialog, "OkButton");
    }
    QString told;
    answers.Do(kBox, [&](QWidget* box) {
      told = Shown(box);
      CaptureWindow(box, "msgbox_run_left_out_a_share");
    });
    answers.Press(kBox, "ComOK");
    Results results;
    QString finished;
    if (list_file) {
      answers.Do(kBox, [&](QWidget* box) { finished = box->windowTitle(); });
      answers.Press(kBox, "ComOK");
    } else {
      answers.Do("frmResult", [&](QWidget* window) {
        auto* shown = static_cast<ResultsWindow*>(window);
        results.matched = shown->panel(ResultsWindow::kMatched)->view()->RowCount();
        results.failed = shown->panel(ResultsWindow::kFailed)->view()->RowCount();
        static_cast<QDialog*>(window)->reject();
      });
    }
    const Answering answering;
    share.Stop(kStoppedFor);
    QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    share.Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kWithinMs, qPrintable(QString("the window stopped for %1 ms").arg(longest_pause_ms)));
    QCOMPARE(told, tree.path() + "/share did not answer within 1 s: its 3 files " + done +
                       ".\n\nTry again once it answers.");
    if (list_file) {
      QVERIFY(!finished.isEmpty());
    } else {
      QCOMPARE(results.matched, 3);
      QCOMPARE(results.failed, 3);
    }
    const QByteArray after = button.endsWith("Replace") ? "one omega\n" : "one alpha\n";
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) QCOMPARE(tree.Read(name), after);
    for (const char* name : {"s1.txt", "s2.txt", "s3.txt"}) QCOMPARE(behind.Read(name), QByteArray("one alpha\n"));
  }

  // Import of a list of paths, three of them on the share: the list holds
  // all six, the share's flagged as not queried, and the share is told.
  void importAListOfPathsOnAShareThatDoesNotAnswer() {
    FixtureFolder tree, behind, outside;
    StoppableFuseMount share(behind.path(), tree.path() + "/share", false);
    if (!share.mounted()) QSKIP(qPrintable(share.why_not()));
    QByteArray listed;
    for (const char* name : {"share/s1.txt", "share/s2.txt", "share/s3.txt", "a.txt", "b.txt", "c.txt"}) {
      listed += tree.Write(name, "one alpha\n") + "\r\n";
    }
    const QByteArray list = outside.Write("files.sfl", listed);
    MainWindowFixture w;
    ModalAnswerer answers(20000);
    answers.Type(kDialog, "fileNameEdit", QString::fromUtf8(list));
    answers.Press(kDialog, "OkButton");
    QString told;
    answers.Do(kBox, [&](QWidget* box) { told = Shown(box); });
    answers.Press(kBox, "ComOK");
    const Answering answering;
    share.Stop(kStoppedFor);
    w->MenuItem("M_File_Import_File")->trigger();
    QVERIFY(QTest::qWaitFor([&] { return answers.Done(); }, 20000));
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    share.Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kWithinMs, qPrintable(QString("the window stopped for %1 ms").arg(longest_pause_ms)));
    Engine& engine = w.app().engine();
    QCOMPARE(engine.GetCount(ScanList, -1), 6);
    QCOMPARE(engine.GetFileFlagCount(ScanList, -1), 3);
    QCOMPARE(told, tree.path() + "/share did not answer within 1 s: its 3 files were not queried.\n\nTry again once it answers.");
  }

  // Search in, with its sub-folders, over a folder that holds the share:
  // the folder's own files are listed, the share is told and not entered.
  void searchInWithSubFoldersPassesAShareThatDoesNotAnswer() {
    FixtureFolder tree, behind;
    StoppableFuseMount share(behind.path(), tree.path() + "/share", false);
    if (!share.mounted()) QSKIP(qPrintable(share.why_not()));
    for (const char* name : {"share/s1.rsl", "a.rsl", "sub/b.rsl"}) tree.Write(name, "alpha\tomega\r\n");
    MainWindowFixture w;
    ModalAnswerer answers(20000);
    QString told;
    answers.Do(kBox, [&](QWidget* box) {
      told = Shown(box);
      CaptureWindow(box, "msgbox_listing_left_out_a_share");
    });
    answers.Press(kBox, "ComOK");
    const Answering answering;
    share.Stop(kStoppedFor);
    w->ui.chkRecurse->setChecked(true);
    w->ui.cboFullPath->setEditText(tree.path());
    w->ui.comGo->click();
    QVERIFY(QTest::qWaitFor([&] { return answers.Done(); }, 20000));
    const qint64 longest_pause_ms = answering.LongestPauseMs();
    share.Resume();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(longest_pause_ms < kWithinMs, qPrintable(QString("the window stopped for %1 ms").arg(longest_pause_ms)));
    QCOMPARE(w->VL_List->RowCount(), 2);
    QCOMPARE(told, tree.path() + "/share did not answer within 1 s: its files were not listed.\n\nTry again once it answers.");
  }
};

TENVIK_PROGRAM_TEST_MAIN(SilentShareRunsTest)
#include "silent_share_runs_test.moc"
