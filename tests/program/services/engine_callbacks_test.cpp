// The engine's callbacks, driven by the real engine on small fixture
// folders: reviews, the plain-text question, a Cancel at the next poll,
// re-entry and failures answered as the callbacks promise.
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "services/engine/engine_callbacks.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/scripted_host.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::RecordingProgress;
using tenvik::testing::ScriptedReviewer;
using tenvik::testing::TestProgram;

namespace {

// No column flags, passed to each listing call.
const ColumnFlags kNoColumns{};

// Calls each callback once from inside itself and records the nested
// answer, or fails inside it.
class ReenteringHost : public EngineHost {
 public:
  // When set, each callback throws at once, before the guard is taken, so a failure leaves the
  // guard free for the next call.
  bool fail = false;
  // Starts at 99, so a nested call that never happened still reads 99.
  int32_t nested = 99;

  void ShowStatus(const QString&) override { Enter([] { return Callbacks().cbShowInfo(u"again"); }); }
  void ShowProgress(const ProgressRecord&) override {
    Enter([] {
      const ProgressRecord record{10, 1, 10};
      return Callbacks().cbShowReport(&record);
    });
  }
  // The comma operator runs the nested call for its effect; the host then answers false.
  bool TakeInterrupt() override { return Enter([] { return Callbacks().cbCheckInterrupt(); }), false; }
  void ReportEngineError(const QString&) override { Enter([] { return Callbacks().cbError(); }); }
  int32_t AskNotPlainText(const QString&) override {
    return Enter([] { return Callbacks().cbPrompt(u"x"); }), kAddFile;
  }
  int32_t ReviewMatches(const QString&, int32_t) override {
    return Enter([] { return Callbacks().cbPrompt2(u"x", 0); }), kProcessFile;
  }

 private:
  // The table is fetched anew on each nested call.
  static EngineCallbacks Callbacks() { return ProgramCallbacks(); }
  template <class Call>
  void Enter(Call&& call) {
    if (fail) throw std::runtime_error("host failure");
    if (inside_) return;
    inside_ = true;
    nested = call();
    inside_ = false;
  }
  bool inside_ = false;
};

}  // namespace

class EngineCallbacksTest : public QObject {
  Q_OBJECT

  // Three files in the scan list, every one selected, and the pair alpha=omega.
  void FillScanList(TestProgram& program, const FixtureFolder& folder) {
    Engine& engine = program.engine();
    // Three .txt files are written by each caller; the listing must find all of them.
    QCOMPARE(engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt", kNoColumns), 3);
    engine.SetState(ScanList, -1, 1);
    QCOMPARE(engine.AddStringPair("alpha", "omega"), 1);
    engine.SetState(StringPairList, -1, 1);
  }

 private slots:
  void aReviewedRunAsksForEachFileWithMatches() {
    TestProgram program;
    FixtureFolder folder;
    folder.Write("a.txt", "alpha beta alpha");
    folder.Write("caf\xc3\xa9.txt", "alpha");
    folder.Write("c.txt", "nothing here");
    FillScanList(program, folder);
    ScriptedReviewer reviewer;
    RecordingProgress progress;
    // Answers are used in order: process the first reviewed file, then process all the rest.
    reviewer.answers = {kProcessFile, kProcessAll};
    program.app().engineHost().SetMatchReviewer(&reviewer);
    program.app().engineHost().SetProgressDisplay(&progress);

    FindOptions options;
    options.review = true;
    // Three matches: two "alpha" in a.txt and one in the accented file.
    QCOMPARE(program.engine().FindString(options), 3);
    // c.txt holds no "alpha", so only two files are reviewed.
    QCOMPARE(reviewer.reviewed.size(), size_t(2));
    // Texts arrive as UTF-16: the name keeps its accent.
    QStringList paths{reviewer.reviewed[0].first, reviewer.reviewed[1].first};
    QVERIFY(paths.contains(folder.path() + "/a.txt"));
    QVERIFY(paths.contains(folder.path() + QString::fromUtf8("/caf\xc3\xa9.txt")));
    QCOMPARE(reviewer.reviewed[0].second, 0);  // mode 0: find without a report
    // The progress window closes for each review and comes back after 2 s;
    // after "process all" at once.
    QCOMPARE(progress.Transitions(),
             (QStringList{"shutdown", "rearm 2000", "shutdown", "rearm 2000", "reopen"}));
    // At least one status text is expected per file.
    QVERIFY(progress.calls.filter(QRegularExpression("^text ")).size() >= 3);
  }

  // A run names each file in a status text, and the display takes them at
  // a measured pace; when a file comes up for review, the text shown
  // names that file.
  void theStatusTextNamesTheFileInHand() {
    TestProgram program;
    FixtureFolder folder;
    // Names padded to two digits, forty on each side of m.txt, so by name the one match sits amid
    // 80 files that hold none: 81 in all.
    for (int i = 0; i < 40; ++i) folder.Write(QString("a%1.txt").arg(i, 2, 10, QChar('0')), "beta");
    folder.Write("m.txt", "alpha");
    for (int i = 0; i < 40; ++i) folder.Write(QString("z%1.txt").arg(i, 2, 10, QChar('0')), "beta");
    Engine& engine = program.engine();
    QCOMPARE(engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt", kNoColumns), 81);
    engine.SetState(ScanList, -1, 1);
    engine.AddStringPair("alpha", "omega");
    engine.SetState(StringPairList, -1, 1);
    RecordingProgress progress;
    ScriptedReviewer reviewer;
    QString text_under_review;
    // Records the last status text the display got when the review began.
    reviewer.while_reviewing = [&](const QString&) {
      text_under_review = progress.calls.filter(QRegularExpression("^text ")).last();
    };
    program.app().engineHost().SetMatchReviewer(&reviewer);
    program.app().engineHost().SetProgressDisplay(&progress);
    FindOptions options;
    options.review = true;
    QCOMPARE(engine.FindString(options), 1);
    QCOMPARE(reviewer.reviewed.size(), size_t(1));
    QVERIFY2(text_under_review.contains("m.txt"), qPrintable(text_under_review));
  }

  void closingTheViewerStopsTheRun() {
    TestProgram program;
    FixtureFolder folder;
    folder.Write("a.txt", "alpha");
    folder.Write("b.txt", "alpha");
    folder.Write("c.txt", "alpha");
    FillScanList(program, folder);
    ScriptedReviewer reviewer;
    // The first review stops the run.
    reviewer.answers = {kStopRun};
    program.app().engineHost().SetMatchReviewer(&reviewer);
    FindOptions options;
    options.review = true;
    // Stopped at the first review, the run counts nothing and keeps no result.
    QCOMPARE(program.engine().FindString(options), 0);
    QCOMPARE(reviewer.reviewed.size(), size_t(1));
    QCOMPARE(program.engine().GetCount(ResultList), 0);
  }

  void aCancelEndsTheRunAtTheNextPollAndCountsOnce() {
    TestProgram program;
    FixtureFolder folder;
    QByteArray list;
    // Write answers the file's path. The six paths make the list file, one per line, each ended by
    // CRLF.
    for (int i = 0; i < 6; ++i) list += folder.Write(QString("f%1.txt").arg(i), "alpha") + "\r\n";
    const QByteArray list_file = folder.Write("files.sfl", list);
    program.engine().AddStringPair("alpha", "omega");
    program.engine().SetState(StringPairList, -1, 1);
    RecordingProgress progress;
    program.app().engineHost().SetProgressDisplay(&progress);
    InterruptFlag& flag = program.app().interrupt();
    // Cancel pressed twice while the first file's status text is shown.
    progress.on_bar_text = [&](const QString&) {
      // Only on the first call the display gets, so the presses land while the first file is in
      // hand.
      if (progress.calls.size() == 1) {
        // Queued with no delay, both presses wait for the event loop to turn during the run.
        QTimer::singleShot(0, [&] { flag.ISet(); flag.ISet(); });
      }
    };
    const ListFileRun run{list_file, folder.File("files.rlt")};
    QCOMPARE(program.engine().FindString(FindOptions{}, &run), 0);
    // The run that took the cancel leaves no interrupt pending and no origin.
    QVERIFY(!flag.Active());
    const int lines_after_cancel = folder.Read("files.rlt").count("\r\n");
    // Fewer than six result lines: the run stopped before every file was done.
    QVERIFY2(lines_after_cancel < 6, QByteArray::number(lines_after_cancel));
    QCOMPARE(flag.Origin(), QString());

    // The two presses counted once: the next run is not stopped.
    progress.on_bar_text = nullptr;
    // A run with no cancel writes all six lines.
    QCOMPARE(program.engine().FindString(FindOptions{}, &run), 6);
    QCOMPARE(folder.Read("files.rlt").count("\r\n"), 6);
  }

  void aCancelAfterTheLastPollStopsTheNextOperation() {
    TestProgram program;
    FixtureFolder folder;
    const QByteArray list_file = folder.Write("files.sfl", folder.Write("a.txt", "alpha") + "\r\n");
    // Set before any run, so the next operation takes it and does nothing.
    program.app().interrupt().ISet();
    const ListFileRun run{list_file, folder.File("files.rlt")};
    QCOMPARE(program.engine().FindString(FindOptions{}, &run), 0);
    QVERIFY(!program.app().interrupt().Active());
  }

  void thePlainTextQuestionIsAskedInTheMessageBox() {
    TestProgram program;
    FixtureFolder folder;
    // Names that say nothing, and bytes that are no plain text.
    folder.Write("one.bin", QByteArray("\x7F" "ELF\x01", 5));
    folder.Write("two.bin", QByteArray("\0\x02", 2));
    Engine& engine = program.engine();
    QCOMPARE(engine.FindFiles(FolderList, "0" + folder.pathBytes() + "/*.bin", kNoColumns), 2);
    engine.SetState(FolderList, -1, 1);
    RecordingProgress progress;
    program.app().engineHost().SetProgressDisplay(&progress);

    ModalAnswerer answers;
    QString title, text, focused;
    // Records what the box shows when it comes up; the press that follows answers it with Yes to
    // all.
    answers.Do("frmMsgBox", [&](QWidget* box) {
      title = box->windowTitle();
      text = box->findChild<QLabel*>("LabMessage")->text();
      focused = box->focusWidget() ? box->focusWidget()->objectName() : QString();
    });
    answers.Press("frmMsgBox", "ComYesAll");
    // One Yes to all answers for both files, so both are added.
    QCOMPARE(engine.AddFileToList(FolderList, ScanList, kNoColumns), 2);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(engine.GetCount(ScanList), 2);
    QCOMPARE(title, QStringLiteral("Not plain text file suspected"));
    QVERIFY2(text.startsWith("The file one.bin is suspected not to be a plain text file\n"
                             "Are you sure you still want to select that file ?"),
             qPrintable(text));
    // The box opens with focus on No.
    QCOMPARE(focused, QStringLiteral("ComNo"));
    // One question, so the progress window shuts and rearms only once.
    QCOMPARE(progress.Transitions(), (QStringList{"shutdown", "rearm 2000"}));
  }

  void reentryAndFailuresAnswerAsPromised_data() {
    QTest::addColumn<QString>("callback");
    QTest::addColumn<int>("nested");   // what a call from inside itself answers
    QTest::addColumn<int>("failure");  // what it answers when its work fails
    QTest::newRow("cbShowInfo") << "cbShowInfo" << -1 << -1;
    QTest::newRow("cbShowReport") << "cbShowReport" << -1 << -1;
    QTest::newRow("cbCheckInterrupt") << "cbCheckInterrupt" << 0 << 1;
    QTest::newRow("cbPrompt") << "cbPrompt" << 0 << 2;
    QTest::newRow("cbPrompt2") << "cbPrompt2" << 2 << 2;
    QTest::newRow("cbError has no guard") << "cbError" << 1 << 0;
  }

  void reentryAndFailuresAnswerAsPromised() {
    QFETCH(QString, callback);
    QFETCH(int, nested);
    QFETCH(int, failure);
    TestProgram program;
    ReenteringHost host;
    // Routes the callbacks to the reentering host; the program's own host is put back at the end.
    SetCallbackHost(&host);
    const EngineCallbacks cb = ProgramCallbacks();
    const ProgressRecord record{10, 5, 50};
    auto call = [&]() -> int32_t {
      if (callback == "cbShowInfo") return cb.cbShowInfo(u"status");
      if (callback == "cbShowReport") return cb.cbShowReport(&record);
      if (callback == "cbCheckInterrupt") return cb.cbCheckInterrupt();
      if (callback == "cbPrompt") return cb.cbPrompt(u"file.bin");
      if (callback == "cbPrompt2") return cb.cbPrompt2(u"/tmp/file.txt", 0);
      return cb.cbError();
    };
    // Enters the host, which calls the same callback once from inside it.
    call();
    QCOMPARE(host.nested, nested);

    // Cleared first, so the log holds only this failure.
    TestProgram::RemoveErrorLog();
    host.fail = true;
    QCOMPARE(call(), failure);
    const QByteArray log = TestProgram::ErrorLogText();
    // The log names the callback module and the routine that failed.
    QVERIFY2(log.contains("  module  : modCallBack\r\n  routine : " + callback.toUtf8() + "\r\n"),
             log.constData());
    // The guard is free again after a failure.
    host.fail = false;
    // Reset, so the third call must set it anew to pass.
    host.nested = 99;
    call();
    QCOMPARE(host.nested, nested);
    SetCallbackHost(&program.app().engineHost());
  }

  void anEmptyStatusTextChangesNothing() {
    TestProgram program;
    RecordingProgress progress;
    program.app().engineHost().SetProgressDisplay(&progress);
    // An empty text is answered 1 and never reaches the display.
    QCOMPARE(ProgramCallbacks().cbShowInfo(u""), 1);
    QVERIFY(progress.calls.isEmpty());
    // The first record shows as "animate" and the second as "bar 50".
    const ProgressRecord open_ended{0, 3, 0};
    const ProgressRecord half{10, 5, 50};
    ProgramCallbacks().cbShowReport(&open_ended);
    ProgramCallbacks().cbShowReport(&half);
    QCOMPARE(progress.calls, (QStringList{"animate", "bar 50"}));
  }
};

TENVIK_PROGRAM_TEST_MAIN(EngineCallbacksTest)
#include "engine_callbacks_test.moc"
