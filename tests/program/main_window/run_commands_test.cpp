// The six run commands (block and string Find, Report and Replace) as a
// user meets them: real windows over the real engine on a small fixture
// folder, every modal window answered by the shared answerer. The scan list
// is filled through the engine; the results window, the report-file dialog,
// the match viewer and the message boxes are the real ones.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "main_window/main_window.h"
#include "main_window/numbering_value.h"
#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QString kViewer = QStringLiteral("frmMatch");

// What the results window showed: the rows of its three lists.
struct Results {
  int matched = -1;
  int no_match = -1;
  int failed = -1;
  bool owner_shut = false;
};

struct Message {
  QString title;
  QString text;
};

// The main window over a folder of three text files, all in the scan list
// and selected.
struct Session {
  FixtureFolder folder;
  MainWindowFixture w;
  ModalAnswerer answers;

  Session() {
    folder.Write("a.txt", "one alpha, two alpha\n");
    folder.Write("b.txt", "alpha beta\n");
    folder.Write("c.txt", "nothing here\n");
    const int count = w.app().engine().FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                                 ProgramColumnFlags(), QByteArray());
    w->VL_File->SetCount(count);
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
  }
  Engine& engine() { return w.app().engine(); }
  QByteArray Read(const char* name) { return folder.Read(name); }

  void Pair(const QByteArray& find, const QByteArray& replace) {
    const int count = engine().AddStringPair(find, replace);
    engine().SetState(StringPairList, count - 1, 1);
    w->VL_String->SetCount(count);
    w->VL_String->SetAll();
  }
  void Block(const QString& find, const QString& replace) {
    w->ui.txtBlockFind->setPlainText(find);
    w->ui.txtBlockReplace->setPlainText(replace);
  }
  void UndoOff() { w->MenuItem("M_File_UndoEnable")->setChecked(false); }
  QPushButton* Button(const QString& name) { return w->findChild<QPushButton*>(name); }

  // Queues reading the results window, then closing it.
  void ReadResults(Results& results) {
    answers.Do("frmResult", [&results, this](QWidget* window) {
      auto* shown = static_cast<ResultsWindow*>(window);
      results.matched = shown->panel(ResultsWindow::kMatched)->view()->RowCount();
      results.no_match = shown->panel(ResultsWindow::kNoMatch)->view()->RowCount();
      results.failed = shown->panel(ResultsWindow::kFailed)->view()->RowCount();
      results.owner_shut = !OwnerGate::IsEnabled(&w.window());
      static_cast<QDialog*>(window)->reject();
    });
  }
  // Queues reading a message box and answering it with `button`.
  void ReadMessage(Message& message, const QString& button = QStringLiteral("ComOK")) {
    answers.Do(kBox, [&message](QWidget* box) {
      message.title = box->windowTitle();
      message.text = box->findChild<QLabel*>("LabMessage")->text();
    });
    answers.Press(kBox, button);
  }
  void ChooseFile(const QByteArray& path) {
    answers.Type(kDialog, "fileNameEdit", QString::fromUtf8(path));
    answers.Press(kDialog, "OkButton");
  }
  // Clicks the command and checks that every modal step ran and that the
  // window is given back whole.
  void Run(const QString& button) {
    QTest::mouseClick(Button(button), Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
    QVERIFY(!OwnerGate::ToolWindowsLocked());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!VirtualListView::EnginePaintingSuspended());
  }
};

// The enabled states a widget goes through, in order.
class EnabledStates : public QObject {
 public:
  explicit EnabledStates(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  QList<bool> states;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::EnabledChange) {
      states << widget_->isEnabled();
    }
    return false;
  }

 private:
  QWidget* widget_;
};

const QStringList kAllCommands{"comBlockFind",  "comBlockReport",  "comBlockReplace",
                               "comStringFind", "comStringReport", "comStringReplace"};

}  // namespace

class RunCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void theSixCommands_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("report");
    QTest::addColumn<QByteArray>("a_after");
    QTest::addColumn<QByteArray>("b_after");
    const QByteArray a = "one alpha, two alpha\n", b = "alpha beta\n";
    QTest::newRow("string Find") << "comStringFind" << false << a << b;
    QTest::newRow("string Report") << "comStringReport" << true << a << b;
    QTest::newRow("string Replace") << "comStringReplace" << false
                                    << QByteArray("one omega, two omega\n") << QByteArray("omega beta\n");
    QTest::newRow("block Find") << "comBlockFind" << false << a << b;
    QTest::newRow("block Report") << "comBlockReport" << true << a << b;
    QTest::newRow("block Replace") << "comBlockReplace" << false
                                   << QByteArray("one omega, two omega\n") << QByteArray("omega beta\n");
  }

  // Each command over the selected scan-list files ends in the results
  // window (two files with matches, one without), shut over the main
  // window; report writes the file chosen in the dialog, replace rewrites
  // the files with matches.
  void theSixCommands() {
    QFETCH(QString, button);
    QFETCH(bool, report);
    QFETCH(QByteArray, a_after);
    QFETCH(QByteArray, b_after);
    Session s;
    s.Pair("alpha", "omega");
    s.Block("alpha", "omega");
    const QByteArray report_file = s.folder.File("out/found.rep");
    QDir().mkpath(s.folder.path() + "/out");
    if (report) s.ChooseFile(report_file);
    Results results;
    s.ReadResults(results);
    s.Run(button);
    QCOMPARE(results.matched, 2);
    QCOMPARE(results.no_match, 1);
    QCOMPARE(results.failed, 0);
    QVERIFY(results.owner_shut);
    QCOMPARE(s.Read("a.txt"), a_after);
    QCOMPARE(s.Read("b.txt"), b_after);
    QCOMPARE(QFile::exists(QString::fromUtf8(report_file)), report);
    if (report) {
      QVERIFY(s.Read("out/found.rep").contains("a.txt"));
      QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), QByteArray(s.folder.pathBytes() + "/out/"));
    }
    // The results window emptied the engine's result lists when it closed.
    QCOMPARE(s.engine().GetCount(ResultList, -1), 0);
  }

  void theWindowIsShutOnceForACommand_data() { theSixCommands_data(); }

  // The window's controls are disabled as the command starts and enabled
  // when its results window closes, once each: not enabled and disabled
  // again in between (every control would change and be drawn twice
  // before the results window could open).
  void theWindowIsShutOnceForACommand() {
    QFETCH(QString, button);
    QFETCH(bool, report);
    Session s;
    s.Pair("alpha", "omega");
    s.Block("alpha", "omega");
    if (report) s.ChooseFile(s.folder.File("found.rep"));
    Results results;
    s.ReadResults(results);
    EnabledStates content(s.w->centralWidget());
    s.Run(button);
    QVERIFY(results.owner_shut);
    QCOMPARE(content.states, (QList<bool>{false, true}));
  }

  void nothingToScan_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("list_file");
    for (const QString& button : kAllCommands) {
      QTest::newRow(qPrintable(button + ", scan list")) << button << false;
      QTest::newRow(qPrintable(button + ", list file")) << button << true;
    }
  }

  // No selected entry, or no list file named: the message, nothing run;
  // the list-file message puts the focus in the list file's box.
  void nothingToScan() {
    QFETCH(QString, button);
    QFETCH(bool, list_file);
    Session s;
    s.Pair("alpha", "omega");
    s.Block("alpha", "omega");
    s.w->VL_File->DeselectAll();
    s.w->ui.chkFileInput->setChecked(list_file);
    Message message;
    s.ReadMessage(message);
    s.Run(button);
    QCOMPARE(message.title, QString("No files to scan"));
    QCOMPARE(message.text, list_file
                               ? QString("A file containing the list of files to scan must be provided")
                               : QString("No files to scan are currently selected"));
    if (list_file) QCOMPARE(s.w.window().focusWidget(), s.w->ui.txtFileInput);
    QCOMPARE(s.Read("a.txt"), QByteArray("one alpha, two alpha\n"));
  }

  void overAListFile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("a_after");
    QTest::newRow("string Find") << "comStringFind" << "Strings search complete"
                                 << QByteArray("one alpha, two alpha\n");
    QTest::newRow("string Replace") << "comStringReplace" << "Strings replacement complete"
                                    << QByteArray("one omega, two omega\n");
    QTest::newRow("block Report") << "comBlockReport" << "Block report complete"
                                  << QByteArray("one alpha, two alpha\n");
    QTest::newRow("block Replace") << "comBlockReplace" << "Blocks replacement complete"
                                   << QByteArray("one omega, two omega\n");
  }

  // Over a list file the scan-list selection does not count: the result
  // file is the list file's name with ".rlt", named in a message; no
  // results window opens.
  void overAListFile() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QByteArray, a_after);
    Session s;
    s.Pair("alpha", "omega");
    s.Block("alpha", "omega");
    s.w->VL_File->DeselectAll();
    const QByteArray list = s.folder.Write("files.sfl", s.folder.File("a.txt") + "\r\n");
    s.w->ui.chkFileInput->setChecked(true);
    s.w->ui.txtFileInput->setText(QString::fromUtf8(list));
    if (button.endsWith("Report")) s.ChooseFile(s.folder.File("found.rep"));
    Message message;
    s.ReadMessage(message);
    s.Run(button);
    QCOMPARE(message.title, title);
    QVERIFY2(message.text.endsWith("\n\n" + QString::fromUtf8(list) + ".rlt"), qPrintable(message.text));
    QVERIFY(QFile::exists(QString::fromUtf8(list + ".rlt")));
    QCOMPARE(s.Read("a.txt"), a_after);
    QCOMPARE(s.Read("b.txt"), QByteArray("alpha beta\n"));
  }

  // A list file that vanished: the driver fails and the command's error
  // message says so; nothing changes.
  void aListFileThatVanished() {
    Session s;
    s.Pair("alpha", "omega");
    s.w->ui.chkFileInput->setChecked(true);
    s.w->ui.txtFileInput->setText(s.folder.path() + "/gone.sfl");
    Message message;
    s.ReadMessage(message);
    s.Run("comStringReplace");
    QCOMPARE(message.title, QString("Strings replace error"));
    QCOMPARE(message.text,
             QString("Mervo Find and Replace encountered an error attempting to replace strings"));
    QCOMPARE(s.Read("a.txt"), QByteArray("one alpha, two alpha\n"));
  }

  void theUndoQuestion_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("a_after");
    const QByteArray old = "one alpha, two alpha\n", replaced = "one omega, two omega\n";
    QTest::newRow("strings, No") << "comStringReplace" << "ComNo" << old;
    QTest::newRow("strings, Yes") << "comStringReplace" << "ComYes" << replaced;
    QTest::newRow("blocks, No") << "comBlockReplace" << "ComNo" << old;
    QTest::newRow("blocks, Yes") << "comBlockReplace" << "ComYes" << replaced;
    // Closed by its window box (Alt+F4), the question is declined, as by Esc.
    QTest::newRow("strings, closed by its window box") << "comStringReplace" << "window box" << old;
  }

  // With undo off a replace asks first (the focus on No); No ends it with
  // nothing run, Yes replaces without safe copies.
  void theUndoQuestion() {
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QByteArray, a_after);
    Session s;
    s.UndoOff();
    s.Pair("alpha", "omega");
    s.Block("alpha", "omega");
    Message question;
    bool focus_on_no = false;
    s.answers.Do(kBox, [&](QWidget* box) {
      focus_on_no = box->focusWidget() == box->findChild<QWidget*>("ComNo");
    });
    if (answer == "window box") {
      s.answers.Do(kBox, [&question](QWidget* box) {
        question.title = box->windowTitle();
        question.text = box->findChild<QLabel*>("LabMessage")->text();
        box->close();
      });
    } else {
      s.ReadMessage(question, answer);
    }
    Results results;
    if (answer == "ComYes") s.ReadResults(results);
    s.Run(button);
    QCOMPARE(question.title, QString("Undo feature is disabled"));
    QVERIFY(question.text.contains(button.contains("Block") ? "proceed with block replacements"
                                                            : "proceed with string replacements"));
    QVERIFY(focus_on_no);
    QCOMPARE(s.Read("a.txt"), a_after);
  }

  void theTagQuestion_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("tags kept: no question") << true << "" << QByteArray("x <a>N</a> y\n");
    QTest::newRow("tags replaced, No") << false << "ComNo" << QByteArray("x <a>old</a> y\n");
    QTest::newRow("tags replaced, Yes") << false << "ComYes" << QByteArray("x N y\n");
  }

  // A tag replace that does not keep the tags asks first; No ends it.
  void theTagQuestion() {
    QFETCH(bool, keep);
    QFETCH(QString, answer);
    QFETCH(QByteArray, after);
    Session s;
    s.folder.Write("a.txt", "x <a>old</a> y\n");
    s.w->ui.chkBlockUseTags->setChecked(true);
    s.w->ui.chkBlockKeepTag->setChecked(keep);
    s.w->ui.txtTagStart->setPlainText("<a>");
    s.w->ui.txtTagEnd->setPlainText("</a>");
    s.w->ui.txtBlockReplace->setPlainText("N");
    Message question;
    if (!answer.isEmpty()) s.ReadMessage(question, answer);
    Results results;
    if (answer != "ComNo") s.ReadResults(results);
    s.Run("comBlockReplace");
    if (!answer.isEmpty()) QCOMPARE(question.title, QString("Tag replacement warning"));
    QCOMPARE(s.Read("a.txt"), after);
  }

  void numbering_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("increment");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QByteArray>("a_after");
    QTest::addColumn<QByteArray>("b_after");
    QTest::newRow("1 by 1") << "1" << "1" << false << QByteArray("N1 N2\n") << QByteArray("N3 N4\n");
    QTest::newRow("reset in every file") << "1" << "1" << true << QByteArray("N1 N2\n")
                                         << QByteArray("N1 N2\n");
    QTest::newRow("down from 10") << "10" << "-2" << false << QByteArray("N10 N8\n")
                                  << QByteArray("N6 N4\n");
    QTest::newRow("halves to even") << "2.5" << "1" << false << QByteArray("N2 N3\n")
                                    << QByteArray("N4 N5\n");
    QTest::newRow("hexadecimal") << "&H10" << "1" << false << QByteArray("N16 N17\n")
                                 << QByteArray("N18 N19\n");
  }

  // A numbered string replace: each pair's keyword becomes a counter that
  // goes on from file to file, or starts again in every file.
  void numbering() {
    QFETCH(QString, start);
    QFETCH(QString, increment);
    QFETCH(bool, reset);
    QFETCH(QByteArray, a_after);
    QFETCH(QByteArray, b_after);
    Session s;
    s.folder.Write("a.txt", "x x\n");
    s.folder.Write("b.txt", "x x\n");
    s.Pair("x", "N#");
    s.w->ui.chkNumber->setChecked(true);
    s.w->ui.TxtSeqKeyword->setText("#");
    s.w->ui.TxtSeqNb->setText(start);
    s.w->ui.TxtIncrement->setText(increment);
    s.w->ui.ChkReset->setChecked(reset);
    Results results;
    s.ReadResults(results);
    s.Run("comStringReplace");
    QCOMPARE(s.Read("a.txt"), a_after);
    QCOMPARE(s.Read("b.txt"), b_after);
  }

  void numberingThatCannotRun_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("increment");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty start (after a reset)") << "" << "1" << "Numbering values missing";
    QTest::newRow("empty increment") << "1" << "" << "Numbering values missing";
    QTest::newRow("no number") << "abc" << "1" << "Numbering values missing";
    QTest::newRow("beyond 32 bits") << "9e99" << "1" << "Error !";
  }

  // Fields without a number are refused before anything runs; a number
  // beyond 32 bits fails into the command's error report; no file changes
  // and the window comes back whole.
  void numberingThatCannotRun() {
    QFETCH(QString, start);
    QFETCH(QString, increment);
    QFETCH(QString, title);
    Session s;
    s.Pair("alpha", "N#");
    s.w->ui.chkNumber->setChecked(true);
    s.w->ui.TxtSeqKeyword->setText("#");
    s.w->ui.TxtSeqNb->setText(start);
    s.w->ui.TxtIncrement->setText(increment);
    Message message;
    s.ReadMessage(message);
    s.Run("comStringReplace");
    QCOMPARE(message.title, title);
    if (title == "Error !") {
      QVERIFY(TestProgram::ErrorLogText().contains("comStringReplace_Click"));
    }
    QCOMPARE(s.Read("a.txt"), QByteArray("one alpha, two alpha\n"));
  }

  void leadingNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has_number");
    QTest::addColumn<int>("value");
    QTest::newRow("digits then letters") << "12abc" << true << 12;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("2.5 to even") << "2.5" << true << 2;
    QTest::newRow("3.5 to even") << "3.5" << true << 4;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("blanks between digits") << " 1 0" << true << 10;
    QTest::newRow("hexadecimal") << "&H10" << true << 16;
    QTest::newRow("octal") << "&O17" << true << 15;
    QTest::newRow("exponent") << "1e3" << true << 1000;
    QTest::newRow("a point alone") << "." << false << 0;
  }

  void leadingNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, has_number);
    QFETCH(int, value);
    QCOMPARE(LeadingNumber(text).has_value(), has_number);
    QCOMPARE(NumberingValue(text), value);
  }

  void reviewAndCancel_data() {
    QTest::addColumn<QStringList>("decisions");
    QTest::addColumn<QByteArray>("a_after");
    QTest::addColumn<QByteArray>("b_after");
    QTest::addColumn<int>("matched");
    const QByteArray a = "one alpha, two alpha\n", b = "alpha beta\n";
    const QByteArray a_new = "one omega, two omega\n", b_new = "omega beta\n";
    QTest::newRow("keep a, skip b") << QStringList{"comDoFile", "comSkipFile"} << a_new << b << 1;
    QTest::newRow("skip a, keep b") << QStringList{"comSkipFile", "comDoFile"} << a << b_new << 1;
    QTest::newRow("accept all") << QStringList{"comDoAll"} << a_new << b_new << 2;
    QTest::newRow("stop in the viewer") << QStringList{"comSkipAll"} << a << b << 0;
  }

  // Replace with review: the match viewer shows each file's matches over
  // the shut main window with the normal pointer; only kept matches change
  // a file; a stop in the viewer ends the run with the results so far.
  void reviewAndCancel() {
    QFETCH(QStringList, decisions);
    QFETCH(QByteArray, a_after);
    QFETCH(QByteArray, b_after);
    QFETCH(int, matched);
    Session s;
    s.Pair("alpha", "omega");
    s.w->ui.chkPrompt->setChecked(true);
    bool normal_pointer = true, owner_shut = true;
    for (const QString& decision : decisions) {
      s.answers.Do(kViewer, [&](QWidget*) {
        normal_pointer = normal_pointer && QApplication::overrideCursor() == nullptr;
        owner_shut = owner_shut && !OwnerGate::IsEnabled(&s.w.window());
      });
      s.answers.Press(kViewer, decision);
    }
    Results results;
    s.ReadResults(results);
    s.Run("comStringReplace");
    QVERIFY(normal_pointer);
    QVERIFY(owner_shut);
    QCOMPARE(s.Read("a.txt"), a_after);
    QCOMPARE(s.Read("b.txt"), b_after);
    QCOMPARE(results.matched, matched);
  }

  // A Cancel pressed while the run is inside the engine (the progress
  // window's Cancel raises the same flag) is seen at the next interruption
  // poll, which comes every hundred steps: over many files the run stops
  // part way, every file whole, old or new; the window comes back whole.
  void aCancelDuringTheRun() {
    Session s;
    // Enough files that the run, committing them in batches, goes on past
    // the first files it rewrote.
    constexpr int kFiles = 1000;
    const QByteArray old_text = "alpha\n", new_text = "omega\n";
    for (int i = 0; i < kFiles; ++i) s.folder.Write(QString("many/f%1.txt").arg(i, 4, 10, QChar('0')), old_text);
    const int count = s.engine().FindFiles(ScanList, "0" + s.folder.pathBytes() + "/many/*.txt",
                                           ProgramColumnFlags(), QByteArray());
    s.w->VL_File->SetCount(count);
    s.w->VL_File->SelectAll();
    s.Pair("alpha", "omega");
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
      // Pressed once the run is rewriting files: before, the command's
      // own first calls would take it.
      if (OwnerGate::IsEnabled(&s.w.window()) || s.Read("many/f0000.txt") != new_text) return;
      s.w.app().interrupt().ISet();
      cancel.stop();
    });
    cancel.start(1);
    // The run ends in the results window (stopped between files) or the
    // error message (stopped inside one): either is closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (!s.answers.Done()) return;
      if (QWidget* box = ModalAnswerer::VisibleWindow(kBox)) box->close();
      if (QWidget* results = ModalAnswerer::VisibleWindow("frmResult")) {
        static_cast<QDialog*>(results)->reject();
      }
    });
    closer.start(20);
    s.Run("comStringReplace");
    int changed = 0;
    for (int i = 0; i < kFiles; ++i) {
      const QByteArray text = s.Read(qPrintable(QString("many/f%1.txt").arg(i, 4, 10, QChar('0'))));
      QVERIFY2(text == old_text || text == new_text, text.constData());
      if (text == new_text) ++changed;
    }
    QVERIFY2(changed < kFiles, qPrintable(QString::number(changed)));
  }

  // A file that changes while its matches are up in the viewer is not
  // rewritten over the change: its new content stays and the results
  // window lists it among the failed files; the other files go on.
  void aFileThatChangesDuringItsReview() {
    Session s;
    s.Pair("alpha", "omega");
    s.w->ui.chkPrompt->setChecked(true);
    s.answers.Do(kViewer, [&](QWidget*) { s.folder.Write("a.txt", "changed alpha\n"); });
    s.answers.Press(kViewer, "comDoFile");
    s.answers.Press(kViewer, "comDoFile");
    Results results;
    s.ReadResults(results);
    s.Run("comStringReplace");
    QCOMPARE(s.Read("a.txt"), QByteArray("changed alpha\n"));
    QCOMPARE(s.Read("b.txt"), QByteArray("omega beta\n"));
    QCOMPARE(results.failed, 1);
  }

  // A report file that is one of the files to scan is refused before the
  // engine could make it anew; the file stays whole.
  void aReportFileThatIsAScannedFile() {
    Session s;
    s.Pair("alpha", "omega");
    s.ChooseFile(s.folder.File("a.txt"));
    Message message;
    s.ReadMessage(message);
    s.Run("comStringReport");
    QCOMPARE(message.title, QString("Report file"));
    QCOMPARE(s.Read("a.txt"), QByteArray("one alpha, two alpha\n"));
  }

  // Cancelling the report dialog ends the command silently and leaves
  // "WorkDir" alone.
  void cancellingTheReportDialog() {
    Session s;
    s.Pair("alpha", "omega");
    SetRegistryValue(setting::kWorkDir, s.folder.pathBytes() + "/");
    s.answers.Press(kDialog, "CancelButton");
    s.Run("comStringReport");
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), s.folder.pathBytes() + "/");
  }
};

TENVIK_PROGRAM_TEST_MAIN(RunCommandsTest)
#include "run_commands_test.moc"
