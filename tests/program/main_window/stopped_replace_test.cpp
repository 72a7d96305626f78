// Cancel pressed during a replace with two string pairs, and during a block
// replace, at several moments of the run (the first interruption poll once
// it has begun and so many files have changed on disk): the user is told
// the run was stopped, not that it failed; with Undo, how many files it had
// changed, and the undo window lists exactly the files that changed on disk
// (one may hold only its first pair's changes) and restores them all. What
// the user is shown is checked against the files.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "main_window/main_window.h"
#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "review/undo_window.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/scripted_host.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The files of a row: `count` files of `lines` lines each.
struct Files {
  int count;
  int lines;
  QByteArray Old() const { return QByteArray("alpha beta\n").repeated(lines); }
  QByteArray New() const { return QByteArray("omega gamma\n").repeated(lines); }
  QByteArray FirstPairOnly() const { return QByteArray("omega beta\n").repeated(lines); }
};
// Long files: the engine polls inside each; many short ones: between them.
constexpr Files kLong{12, 400};
constexpr Files kShort{250, 1};

QString Name(int i) { return QStringLiteral("f%1.txt").arg(i, 3, 10, QChar('0')); }

// What the user met after the run.
struct Seen {
  QStringList titles;
  QString stopped;        // the text of "Replacement stopped"
  QStringList completed;  // the results window's matched files, when it came
};

}  // namespace

Q_DECLARE_METATYPE(Files)

class StoppedReplaceTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void cancelDuringTheRun_data() {
    QTest::addColumn<bool>("block");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("listFile");
    QTest::addColumn<Files>("files");
    // Cancel at the first poll of the run once this many files changed.
    QTest::addColumn<int>("changedFirst");
    QTest::newRow("two pairs, long files, at once") << false << true << false << kLong << 0;
    QTest::newRow("two pairs, long files, after one") << false << true << false << kLong << 1;
    QTest::newRow("two pairs, long files, after five") << false << true << false << kLong << 5;
    QTest::newRow("two pairs, short files, after 30") << false << true << false << kShort << 30;
    QTest::newRow("two pairs, short files, after 120") << false << true << false << kShort << 120;
    QTest::newRow("two pairs, list file, after three") << false << true << true << kLong << 3;
    QTest::newRow("two pairs, Undo off, long files") << false << false << false << kLong << 2;
    QTest::newRow("two pairs, Undo off, short files") << false << false << false << kShort << 60;
    QTest::newRow("block, long files, at once") << true << true << false << kLong << 0;
    QTest::newRow("block, short files, after 60") << true << true << false << kShort << 60;
    QTest::newRow("block, Undo off, short files") << true << false << false << kShort << 60;
    QTest::newRow("block, list file, after 40") << true << true << true << kShort << 40;
  }

  void cancelDuringTheRun() {
    QFETCH(bool, block);
    QFETCH(bool, undo);
    QFETCH(bool, listFile);
    QFETCH(Files, files);
    QFETCH(int, changedFirst);
    FixtureFolder folder;
    QByteArray listed;
    for (int i = 0; i < files.count; ++i) listed += folder.Write(Name(i), files.Old()) + "\r\n";
    MainWindowFixture w;
    Engine& engine = w.app().engine();
    if (listFile) {
      w->ui.chkFileInput->setChecked(true);
      w->ui.txtFileInput->setText(QFile::decodeName(folder.Write("list.sfl", listed)));
    } else {
      w->VL_File->SetCount(engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                            ProgramColumnFlags(), QByteArray()));
      w->VL_File->SelectAll();
      w->VL_File->SetAll();
    }
    for (const auto& [find, replace] : {std::pair{"alpha", "omega"}, std::pair{"beta", "gamma"}}) {
      const int pairs = engine.AddStringPair(find, replace);
      engine.SetState(StringPairList, pairs - 1, 1);
      w->VL_String->SetCount(pairs);
    }
    w->VL_String->SetAll();
    w->ui.txtBlockFind->setPlainText("alpha beta\n");
    w->ui.txtBlockReplace->setPlainText("omega gamma\n");
    w->MenuItem("M_File_UndoEnable")->setChecked(undo);

    auto changed_on_disk = [&] {
      QStringList changed;
      for (int i = 0; i < files.count; ++i) {
        if (folder.Read(Name(i)) != files.Old()) changed << Name(i);
      }
      return changed;
    };
    PollStepsHost host(w.app());
    bool pressed = false;
    host.at_poll = [&](int) {
      if (pressed || host.statuses() == 0) return;  // the run has not begun
      if (changed_on_disk().size() < changedFirst) return;
      w.app().interrupt().ISet();  // Cancel, as the progress window's button
      pressed = true;
    };
    Seen seen;
    // Whatever comes is read and answered: OK, Yes to a question (the
    // undo question first), and the results window closed.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (QWidget* box = ModalAnswerer::VisibleWindow("frmMsgBox")) {
        seen.titles << box->windowTitle();
        if (box->windowTitle() == "Replacement stopped") {
          seen.stopped = box->findChild<QLabel*>("LabMessage")->text();
          const QByteArray picture =
              "msgbox_stopped_" +
              QByteArray(QTest::currentDataTag()).replace(' ', '_').replace(",", "");
          CaptureWindow(box, picture.constData());
        }
        auto* yes = box->findChild<QPushButton*>("ComYes");
        (yes != nullptr && yes->isVisible() ? yes : box->findChild<QPushButton*>("ComOK"))->click();
      } else if (QWidget* window = ModalAnswerer::VisibleWindow("frmResult")) {
        VirtualListView* view =
            static_cast<ResultsWindow*>(window)->panel(ResultsWindow::kMatched)->view();
        for (int row = 0; row < view->RowCount(); ++row) {
          seen.completed << view->AskText(row, kResultFilename);
        }
        static_cast<QDialog*>(window)->reject();
      }
    });
    answer.start(10);
    (block ? w->ui.comBlockReplace : w->ui.comStringReplace)->click();
    answer.stop();
    QCoreApplication::processEvents();  // an undo window asked for opens
    QVERIFY(pressed);

    // Every file whole: as it was, or with the changes of the pairs applied so far.
    const QStringList changed = changed_on_disk();
    for (int i = 0; i < files.count; ++i) {
      const QByteArray text = folder.Read(Name(i));
      QVERIFY2(
          text == files.Old() || text == files.New() || (!block && text == files.FirstPairOnly()),
          text.left(40).constData());
    }
    QCOMPARE(seen.titles.filter("error"), QStringList());
    QCOMPARE(seen.titles.count("Replacement stopped"), 1);
    QVERIFY2(seen.stopped.startsWith(QString("The %1 replacements were stopped: Cancel was pressed")
                                         .arg(block ? "block" : "string")),
             qPrintable(seen.stopped));
    // What the results window or the result file says the run completed did change.
    for (const QString& file : seen.completed) QVERIFY2(changed.contains(file), qPrintable(file));
    if (listFile && !seen.stopped.contains("Do you want")) {
      QVERIFY2(seen.stopped.endsWith("The following file holds what the run did :\n\n" +
                                     w->ui.txtFileInput->text() + ".rlt"),
               qPrintable(seen.stopped));
    }
    if (!undo) {
      QVERIFY2(seen.stopped.contains("Undo was disabled: they cannot be restored."),
               qPrintable(seen.stopped));
      return;
    }
    if (changed.isEmpty()) {
      QVERIFY2(seen.stopped.contains("\nNo file was changed."), qPrintable(seen.stopped));
      return;
    }
    QVERIFY2(
        seen.stopped.contains(QString("\n%1 file(s) had already been changed").arg(changed.size())),
        qPrintable(seen.stopped + "\n" + QString::number(changed.size())));
    QVERIFY(
        seen.stopped.contains("Undo last changes (File menu) lists them and can restore them."));

    // The undo window (opened by the answer Yes, or from the File menu)
    // lists exactly the changed files, and puts them all back.
    if (IsFormLoaded("frmUndo") == nullptr) w->MenuItem("M_File_Undo")->trigger();
    auto* undo_window = qobject_cast<UndoWindow*>(IsFormLoaded("frmUndo"));
    QVERIFY(undo_window != nullptr && undo_window->isVisible());
    QStringList listed_files;
    for (int row = 0; row < undo_window->VL_Undo()->RowCount(); ++row) {
      listed_files << QFileInfo(undo_window->VL_Undo()->AskText(row, kUndoOriginal)).fileName();
    }
    listed_files.sort();
    QCOMPARE(listed_files, changed);
    ModalAnswerer answers;
    answers.Press("frmMsgBox", "ComOK");
    undo_window->findChild<QPushButton*>("ComOk")->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    undo_window->close();
    QCOMPARE(changed_on_disk(), QStringList());
  }
};

TENVIK_PROGRAM_TEST_MAIN(StoppedReplaceTest)
#include "stopped_replace_test.moc"
