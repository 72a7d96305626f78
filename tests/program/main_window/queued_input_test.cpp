// Input a busy window queues: clicks and keys posted before the event loop
// runs, as they wait while the GUI thread is inside a command. None of them
// may start another command inside the one that is starting, whatever
// engine call that command makes first: the files on disk, the undo folder
// and the lists show what one command alone does.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/owner_gate.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/queued_input.h"
#include "support/test_program.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The main window over a folder whose a.txt holds "cat", in the scan list
// and selected; the pair "cat" -> "cats" and the same block.
struct Session {
  FixtureFolder folder;
  MainWindowFixture w;
  ModalAnswerer answers;
  int results_shown = 0;

  Session() {
    folder.Write("a.txt", "cat");
    const int count = engine().FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                         ProgramColumnFlags(), QByteArray());
    w->VL_File->SetCount(count);
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
    const int pairs = engine().AddStringPair("cat", "cats");
    engine().SetState(StringPairList, pairs - 1, 1);
    w->VL_String->SetCount(pairs);
    w->VL_String->SetAll();
    w->ui.txtBlockFind->setPlainText(QStringLiteral("cat"));
    w->ui.txtBlockReplace->setPlainText(QStringLiteral("cats"));
  }
  Engine& engine() { return w.app().engine(); }
  QPushButton* Button(const QString& name) { return w->findChild<QPushButton*>(name); }
  void CloseResults() {
    answers.Do(QStringLiteral("frmResult"), [this](QWidget* window) {
      ++results_shown;
      static_cast<QDialog*>(window)->reject();
    });
  }
  // Every queued step ran, the window is given back whole, and nothing
  // asked the engine while it was inside a call (it would refuse, with a record).
  void Settle() {
    QTRY_VERIFY2_WITH_TIMEOUT(answers.Done(), qPrintable(answers.Failure()), 10000);
    QTRY_VERIFY(OwnerGate::IsEnabled(&w.window()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    const QByteArray log = TestProgram::ErrorLogText();
    QVERIFY2(!log.contains("it was refused"), log.constData());
  }
};

}  // namespace

class QueuedInputTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void aDoubleClickRunsOneCommand_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("Replace (strings)") << "comStringReplace" << QByteArray("cats");
    QTest::newRow("Replace (block)") << "comBlockReplace" << QByteArray("cats");
    QTest::newRow("Find (strings)") << "comStringFind" << QByteArray("cat");
    QTest::newRow("Find (block)") << "comBlockFind" << QByteArray("cat");
  }
  void aDoubleClickRunsOneCommand() {
    QFETCH(QString, button);
    QFETCH(QByteArray, after);
    Session s;
    s.CloseResults();
    QueueClick(s.Button(button));
    QueueClick(s.Button(button));
    s.Settle();
    QCOMPARE(s.results_shown, 1);
    QCOMPARE(s.folder.Read("a.txt"), after);
    if (after == "cat") return;
    // The safe copy holds what the file held before the one replace: undo gives it back.
    QCOMPARE(s.engine().GetUndoList(), 1);
    s.engine().SetState(UndoList, -1, 1);
    QCOMPARE(s.engine().Undo(), 0);
    QCOMPARE(s.folder.Read("a.txt"), QByteArray("cat"));
  }

  // A key that changes a whole list's selection runs as its button does: a
  // click queued behind it (Remove) never acts on a selection half changed.
  void aSelectionKeyRunsBeforeAQueuedClick_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("left");  // of the 600 entries, once both ran
    QTest::newRow("Ctrl+D, then Remove") << int(Qt::Key_D) << 600;
    QTest::newRow("Ctrl+I, then Remove") << int(Qt::Key_I) << 600;
  }
  void aSelectionKeyRunsBeforeAQueuedClick() {
    QFETCH(int, key);
    QFETCH(int, left);
    Session s;
    // Enough entries that changing them all asks the host on the way.
    QByteArray lines;
    for (int i = 0; i < 600; ++i) lines += s.folder.pathBytes() + "/f" + QByteArray::number(i) + "\r\n";
    s.folder.Write("list.sfl", lines);
    const int count = s.engine().LoadFileList(s.folder.pathBytes() + "/list.sfl", ProgramColumnFlags());
    QCOMPARE(count, 600);
    s.w->VL_File->SetCount(count);
    s.w->VL_File->SelectAll();
    s.w->VL_File->SetAll();
    QueueKey(s.w->VL_File->hWnd(), Qt::Key(key), Qt::ControlModifier);
    QueueClick(s.Button(QStringLiteral("comFileRemSel")));
    s.Settle();
    QCOMPARE(s.engine().GetCount(ScanList, -1), left);
  }

  // A Search queued behind the click that starts a listing changes nothing
  // of what the window shows: the caption, the folder and the history still
  // name the folder the list holds.
  void aSearchQueuedBehindAListingChangesNothing() {
    Session s;
    s.folder.Write("first/one.txt", "x");
    s.folder.Write("second/two.txt", "x");
    const QString first = s.folder.path() + QStringLiteral("/first");
    const QString second = s.folder.path() + QStringLiteral("/second");
    s.w->ui.cboFullPath->setEditText(first);
    s.w->ui.comGo->click();
    const int history = s.w->ui.cboFullPath->count();
    s.w->ui.cboFullPath->setEditText(second);  // typed, its Search queued behind Apply
    QueueClick(s.w->ui.comFilter);
    QueueClick(s.w->ui.comGo);
    s.Settle();
    QCOMPARE(s.w->ui.fraFolder->title(), QStringLiteral(" Content of '%1' ").arg(first));
    QCOMPARE(s.w->VL_List->GetCnt(), 1);
    QCOMPARE(s.engine().GetFilename(FolderList, 0), QByteArray("one.txt"));
    QCOMPARE(s.w->ui.cboFullPath->count(), history);
  }
};

TENVIK_PROGRAM_TEST_MAIN(QueuedInputTest)
#include "queued_input_test.moc"
