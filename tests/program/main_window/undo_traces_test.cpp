// What the undo folder holds at start, made by the test as the engine
// leaves it: a replace that did not finish (its undo list with entries and
// the engine's "<undo list>.running" mark, as after a crash or a kill),
// undo lists the engine kept aside as "<undo list>.damaged-<N>", and what
// another program left at their names. The user is told of each once, and
// every next step a user may take keeps the undo of the unfinished replace
// until the user lets it go.
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "review/undo_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/scripted_host.h"
#include "support/shown_windows.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QString kBox = QStringLiteral("frmMsgBox");
const QString kNotFinished = QStringLiteral("frmMsgBox: Replacement not finished");
const QString kQuestion = QStringLiteral("frmMsgBox: Undo of an unfinished replacement");
const QString kKeptAside = QStringLiteral("frmMsgBox: Undo list kept aside");
const QString kResults = QStringLiteral("frmResult: Find and replace results");

const QByteArray kOld = "one alpha\n";
const QByteArray kNew = "one omega\n";

void Touch(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// The main window after a start, the `messages` it shows once it stands
// answered OK (and pictured).
struct Start {
  ShownWindows shown;
  ModalAnswerer answers;
  MainWindowFixture w;

  explicit Start(int messages = 0, const Settings& settings = {})
      : w(settings, true, [this, messages] {
          for (int i = 0; i < messages; ++i) {
            answers.Do(kBox, [](QWidget* box) {
              const QByteArray picture =
                  "msgbox_" + box->windowTitle().toLatin1().replace(' ', '_');
              CaptureWindow(box, picture.constData());
            });
            answers.Press(kBox, "ComOK");
          }
        }) {
    // The start's messages come once the window stands.
    QCoreApplication::processEvents();
    QTest::qWaitFor([this] { return answers.Done() || !answers.Failure().isEmpty(); });
  }
  Engine& engine() { return w.app().engine(); }

  // Replaces "alpha" by "omega" in the *.txt files of `folder`, the
  // outcome's windows closed by `answers` (queued by the caller first).
  void Replace(const FixtureFolder& folder) {
    engine().Clear(ScanList);
    w->VL_File->SetCount(engine().FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                            ProgramColumnFlags(), QByteArray()));
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
    if (engine().GetCount(StringPairList, -1) == 0) {
      engine().AddStringPair("alpha", "omega");
      engine().SetState(StringPairList, 0, 1);
      w->VL_String->SetCount(1);
      w->VL_String->SetAll();
    }
    w->ui.comStringReplace->click();
  }
  // The files the undo window lists.
  QStringList UndoEntries() {
    engine().GetUndoList();
    QStringList entries;
    for (int i = 0; i < engine().GetCount(UndoList, -1); ++i) {
      entries << QFile::decodeName(engine().GetOrigFile(i));
    }
    entries.sort();
    return entries;
  }
};

QStringList Titles(const ShownWindows& shown) {
  QStringList titles = shown.Trace();
  titles.removeAll("frmSplash");
  return titles;
}

QString TextOf(const ShownWindows& shown, const QString& window) {
  for (const ShownWindows::Shown& one : shown.all()) {
    if (one.window + ": " + one.title == window) return one.text;
  }
  return {};
}

// The traces of a replace of the files of `folder` that was killed before
// it returned: its undo list and safe copies, and the mark. Answers the
// files its undo list names.
QStringList LeaveUnfinishedReplace(const FixtureFolder& folder) {
  Start first;
  first.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
  first.Replace(folder);
  Touch(UndoListPath() + ".running");
  return first.UndoEntries();
}

enum class NextStep { kUndo, kReplaceNo, kReplaceYes, kReplaceUndoOff, kRestart };

// What another program left at one of the undo list's names.
enum class Standing { kNotes, kFolder, kPipe, kLinkToAFolder };

}  // namespace

Q_DECLARE_METATYPE(NextStep)
Q_DECLARE_METATYPE(Standing)

class UndoTracesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    TestProgram::RemoveErrorLog();
    QDir(DataFolder() + "/undo").removeRecursively();
  }

  void anUnfinishedReplace_data() {
    QTest::addColumn<NextStep>("step");
    QTest::newRow("Undo last changes") << NextStep::kUndo;
    QTest::newRow("a replace elsewhere, answered No") << NextStep::kReplaceNo;
    QTest::newRow("a replace elsewhere, answered Yes") << NextStep::kReplaceYes;
    QTest::newRow("a replace elsewhere with Undo off") << NextStep::kReplaceUndoOff;
    QTest::newRow("a second start") << NextStep::kRestart;
  }

  void anUnfinishedReplace() {
    QFETCH(NextStep, step);
    FixtureFolder crashed, other;
    for (const char* name : {"a.txt", "b.txt"}) {
      crashed.Write(name, kOld);
      other.Write(name, kOld);
    }
    const QStringList interrupted = LeaveUnfinishedReplace(crashed);
    QCOMPARE(interrupted.size(), 2);

    auto start = std::make_unique<Start>(1);
    Start& s = *start;
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    QCOMPARE(Titles(s.shown), QStringList{kNotFinished});
    QCOMPARE(TextOf(s.shown, kNotFinished),
             "The last replacement did not finish: the program was stopped while it ran.\n\n"
             "2 file(s) it changed can still be restored as they were:\n"
             "use Undo last changes (File menu).\n\n"
             "The next replacement would empty this undo: it will ask first.");

    switch (step) {
      case NextStep::kUndo: {
        s.w->MenuItem("M_File_Undo")->trigger();
        auto* window = qobject_cast<UndoWindow*>(IsFormLoaded("frmUndo"));
        QVERIFY(window != nullptr);
        QCOMPARE(window->VL_Undo()->RowCount(), 2);
        s.answers.Press(kBox, "ComOK");
        window->findChild<QPushButton*>("ComOk")->click();
        QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
        window->close();
        QCOMPARE(crashed.Read("a.txt"), kOld);
        QCOMPARE(crashed.Read("b.txt"), kOld);
        break;
      }
      case NextStep::kReplaceNo:
        s.answers.Do(kBox,
                     [](QWidget* box) { CaptureWindow(box, "msgbox_unfinished_undo_question"); });
        s.answers.Press(kBox, "ComNo");
        s.Replace(other);
        QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
        QCOMPARE(Titles(s.shown), (QStringList{kNotFinished, kQuestion}));
        QCOMPARE(TextOf(s.shown, kQuestion),
                 "The last replacement did not finish, and 2 file(s) it changed can still be\n"
                 "restored with Undo last changes (File menu).\n\n"
                 "If you proceed with string replacements, this undo will be lost.\n\n"
                 "Are you sure you want to proceed with string replacements ?");
        QCOMPARE(other.Read("a.txt"), kOld);
        QCOMPARE(s.UndoEntries(), interrupted);
        break;
      case NextStep::kReplaceYes:
        s.answers.Press(kBox, "ComYes");
        s.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
        s.Replace(other);
        QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
        QCOMPARE(Titles(s.shown), (QStringList{kNotFinished, kQuestion, kResults}));
        QCOMPARE(other.Read("a.txt"), kNew);
        QCOMPARE(s.UndoEntries(), (QStringList{QFile::decodeName(other.File("a.txt")),
                                               QFile::decodeName(other.File("b.txt"))}));
        break;
      case NextStep::kReplaceUndoOff:
        s.w->MenuItem("M_File_UndoEnable")->setChecked(false);
        s.answers.Press(kBox, "ComYes");  // Undo disabled: proceed
        s.answers.Press(kBox, "ComNo");   // but keep the unfinished replace's undo
        s.Replace(other);
        QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
        QCOMPARE(Titles(s.shown),
                 (QStringList{kNotFinished, "frmMsgBox: Undo feature is disabled", kQuestion}));
        QCOMPARE(other.Read("a.txt"), kOld);
        QCOMPARE(s.UndoEntries(), interrupted);
        break;
      case NextStep::kRestart: {
        const Settings told{{setting::kUnfinishedReplaceTold,
                             GetRegistryValue(setting::kUnfinishedReplaceTold, {})}};
        start.reset();
        Start again(0, told);
        QCOMPARE(Titles(again.shown), QStringList());
        QCOMPARE(again.UndoEntries(), interrupted);
        break;
      }
    }
  }

  // A replace that finished leaves no question behind it.
  void aFinishedReplaceIsEmptiedWithoutAQuestion() {
    FixtureFolder first, second;
    first.Write("a.txt", kOld);
    second.Write("a.txt", kOld);
    Start s;
    s.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    s.Replace(first);
    s.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    s.Replace(second);
    QCOMPARE(Titles(s.shown), (QStringList{kResults, kResults}));
    QCOMPARE(s.UndoEntries(), QStringList{QFile::decodeName(second.File("a.txt"))});
  }

  // What stands at the undo list's name, or at its running mark's, and is
  // not what the engine wrote there (another program's file, a folder, a
  // pipe, a link) no longer blocks a Replace nor tells of a replace that did
  // not finish: the engine keeps it aside, the replace runs, and the user is
  // told where it went.
  void somethingElseAtAnUndoNameIsKeptAsideAndTheReplaceRuns_data() {
    QTest::addColumn<QByteArray>("name");  // after the undo list's path
    QTest::addColumn<Standing>("standing");
    QTest::newRow("notes in place of the list") << QByteArray() << Standing::kNotes;
    QTest::newRow("a folder in place of the list") << QByteArray() << Standing::kFolder;
    QTest::newRow("a pipe in place of the list") << QByteArray() << Standing::kPipe;
    QTest::newRow("a link to a folder in place of the list")
        << QByteArray() << Standing::kLinkToAFolder;
    QTest::newRow("a folder in place of the running mark")
        << QByteArrayLiteral(".running") << Standing::kFolder;
  }

  void somethingElseAtAnUndoNameIsKeptAsideAndTheReplaceRuns() {
    QFETCH(QByteArray, name);
    QFETCH(Standing, standing);
    FixtureFolder earlier, folder, elsewhere;
    earlier.Write("a.txt", kOld);
    folder.Write("a.txt", kOld);
    {
      // A replace that finished: its list has an entry.
      Start first;
      first.answers.Do("frmResult",
                       [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
      first.Replace(earlier);
      QCOMPARE(first.UndoEntries(), QStringList{QFile::decodeName(earlier.File("a.txt"))});
    }
    const QByteArray path = UndoListPath() + name;
    QFile::remove(QFile::decodeName(path));
    const QByteArray notes = "these are my notes, not an undo list\n";
    switch (standing) {
      case Standing::kNotes: {
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notes);
        break;
      }
      case Standing::kFolder: QVERIFY(QDir().mkdir(QFile::decodeName(path))); break;
      case Standing::kPipe: QCOMPARE(::mkfifo(path.constData(), 0600), 0); break;
      case Standing::kLinkToAFolder:
        QVERIFY(QFile::link(QFile::decodeName(elsewhere.pathBytes()), QFile::decodeName(path)));
        break;
    }
    const bool was_link = QFileInfo(QFile::decodeName(path)).isSymLink();
    const bool was_folder = QFileInfo(QFile::decodeName(path)).isDir();

    Start s;
    QCOMPARE(Titles(s.shown), QStringList());
    s.answers.Press(kBox, "ComOK");
    s.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    s.Replace(folder);
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    QCOMPARE(Titles(s.shown), (QStringList{kKeptAside, kResults}));
    const QByteArray kept = UndoListPath() + ".damaged-1";
    QVERIFY(TextOf(s.shown, kKeptAside).contains(QFile::decodeName(kept) + "\n"));
    QCOMPARE(folder.Read("a.txt"), kNew);
    const QFileInfo after(QFile::decodeName(kept));
    QCOMPARE(after.isSymLink(), was_link);
    QCOMPARE(after.isDir(), was_folder);
    if (standing == Standing::kNotes) {
      QFile file(after.filePath());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), notes);
    }
    QCOMPARE(s.UndoEntries(), QStringList{QFile::decodeName(folder.File("a.txt"))});
  }

  // Each undo list the engine kept aside is named once: at start, and
  // after the replace during which the engine kept it.
  void keptUndoListsAreToldOnce() {
    const QByteArray list = UndoListPath();
    QVERIFY(QDir().mkpath(QFile::decodeName(list).section('/', 0, -2)));
    Touch(list + ".damaged-1");
    auto told = [] {
      return Settings{
          {setting::kKeptUndoListsTold, GetRegistryValue(setting::kKeptUndoListsTold, {})}};
    };
    Settings remembered;
    {
      Start s(1);
      QCOMPARE(Titles(s.shown), QStringList{kKeptAside});
      QCOMPARE(TextOf(s.shown, kKeptAside),
               "An undo list that could not be read (damaged, or not written by this program)\n"
               "was kept aside, as it was, in the file:\n\n" +
                   QFile::decodeName(list) +
                   ".damaged-1\n\n"
                   "A new undo list took its place: Undo last changes cannot restore\n"
                   "the files a kept list names.");
      remembered = told();
    }
    {
      // Told already: the next start is silent; one kept during a replace
      // is named after it, alone.
      FixtureFolder folder;
      folder.Write("a.txt", kOld.repeated(400));  // long enough for the run to poll
      Start s(0, remembered);
      QCOMPARE(Titles(s.shown), QStringList());
      // Kept aside during the run, as the engine does with a list it cannot read.
      PollStepsHost host(s.w.app());
      host.at_poll = [&](int) { Touch(list + ".damaged-2"); };
      s.answers.Press(kBox, "ComOK");
      s.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
      s.Replace(folder);
      QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
      QCOMPARE(Titles(s.shown), (QStringList{kKeptAside, kResults}));
      QVERIFY(TextOf(s.shown, kKeptAside).contains(QFile::decodeName(list) + ".damaged-2\n"));
      QVERIFY(!TextOf(s.shown, kKeptAside).contains(".damaged-1"));
      remembered = told();
    }
    // One the user removed is forgotten: kept again under its name, it is new.
    QFile::remove(QFile::decodeName(list + ".damaged-1"));
    {
      Start s(0, remembered);
      remembered = told();
    }
    Touch(list + ".damaged-1");
    Start s(1, remembered);
    QCOMPARE(Titles(s.shown), QStringList{kKeptAside});
    QVERIFY(TextOf(s.shown, kKeptAside).contains(".damaged-1\n"));
    QVERIFY(!TextOf(s.shown, kKeptAside).contains(".damaged-2"));
  }
};

TENVIK_PROGRAM_TEST_MAIN(UndoTracesTest)
#include "undo_traces_test.moc"
