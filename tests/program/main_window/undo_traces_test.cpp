// What the undo folder holds at start, made by the test as the engine
// leaves it: a replace that did not finish (its undo list with entries and
// the engine's "<undo list>.running" mark, as after a crash or a kill),
// undo lists the engine kept aside as "<undo list>.damaged-<N>", and what
// another program left at their names. The user is told of each once, and
// every next step a user may take keeps the undo of the unfinished replace
// until the user lets it go.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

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
    // Each test judges what was answered, so a wait that runs out is told there.
    (void)QTest::qWaitFor([this] { return answers.Done() || !answers.Failure().isEmpty(); });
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

// The id of a process that has ended: the maker of files a crash left.
pid_t GoneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What a replace with Undo off leaves when it is killed while it rewrites
// `file` in place (a file with a second hard link): its running mark, and
// in the undo folder the private copies of the file's content before and
// after the rewrite with the record that names the file. The file then
// holds `left`.
void LeaveStoppedRewrite(const QByteArray& file, const QByteArray& before, const QByteArray& after,
                         const QByteArray& left) {
  const QByteArray folder = UndoListPath().left(UndoListPath().lastIndexOf('/'));
  QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
  Touch(UndoListPath() + ".running");
  const QByteArray copy = folder + "/.tenvik_copy_" + QByteArray::number(GoneProcess()) + "_0";
  struct stat info {};
  QCOMPARE(::stat(file.constData(), &info), 0);
  for (const auto& [path, content] :
       {std::pair{copy, before}, std::pair{copy + ".new", after},
        // The device as the engine numbers it: its major number above its minor.
        std::pair{copy + ".original", QByteArray::number((qulonglong(major(info.st_dev)) << 32) |
                                                         minor(info.st_dev)) + ' ' +
                                          QByteArray::number(qulonglong(info.st_ino)) + ' ' +
                                          QByteArray::number(file.size()) + '\n' + file}}) {
    QFile out(QFile::decodeName(path));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
  }
  QFile out(QFile::decodeName(file));
  QVERIFY(out.open(QIODevice::ReadWrite));
  out.write(left);
}

enum class NextStep { kUndo, kReplaceNo, kReplaceYes, kReplaceUndoOff, kRestart };

// Where a replace with Undo off was killed.
enum class Killed {
  kHalfWayThroughARewriteInPlace,
  kAfterAnotherProgramAddedToTheFile,
  kAfterAnotherProgramWroteTheFile,
  kBetweenFiles
};

// What another program added to the file before the kill.
const QByteArray kAdded = "added by another program\n";

// What another program left at one of the undo list's names.
enum class Standing { kNotes, kFolder, kPipe, kLinkToAFolder };

}  // namespace

Q_DECLARE_METATYPE(NextStep)
Q_DECLARE_METATYPE(Killed)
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

  // A replace with Undo off killed part-way: the next start says so, names
  // the file it was rewriting in place and what became of it (put back as
  // it was, or left as another program made it), and says the files it
  // had changed keep their new content.
  void aReplaceWithUndoOffKilledPartWay_data() {
    QTest::addColumn<Killed>("killed");
    // "{file}" stands for the file's path, "{copy}" for where its earlier
    // content is kept.
    QTest::addColumn<QString>("told");
    QTest::addColumn<QByteArray>("content");  // the file's, after the start
    const QString intro =
        "The last replacement did not finish: the program was stopped while it ran.\n\n";
    const QString kept_new = "The files it had changed keep their new content:\n"
                             "Undo was off, so Undo last changes cannot restore them.";
    QTest::newRow("half-way through a rewrite in place")
        << Killed::kHalfWayThroughARewriteInPlace
        << intro + "The file(s) it was rewriting in place when it stopped were put back as they "
                   "were:\n{file}\n\n" + kept_new
        << QByteArray("one alpha two alpha\n");
    QTest::newRow("after another program added to the file")
        << Killed::kAfterAnotherProgramAddedToTheFile
        << intro +
               "The file(s) it was rewriting in place when it stopped were put back as they "
               "were:\n{file}\n(in front of 25 bytes another program added at its end "
               "meanwhile)\n\n" +
               kept_new
        << QByteArray("one alpha two alpha\n") + kAdded;
    QTest::newRow("after another program wrote the file")
        << Killed::kAfterAnotherProgramWroteTheFile
        << intro + "The file(s) it was rewriting in place were not put back:\n{file}\n"
                   "(it was changed since: it holds 27 bytes; it was left as it is;\nits earlier "
                   "content is kept in {copy}\nand its new content in {copy}.new)\n\n" + kept_new
        << QByteArray("another program wrote this\n");
    QTest::newRow("between two files") << Killed::kBetweenFiles << intro + kept_new
                                       << QByteArray("one omega two omega\n");
  }

  void aReplaceWithUndoOffKilledPartWay() {
    QFETCH(Killed, killed);
    QFETCH(QString, told);
    QFETCH(QByteArray, content);
    FixtureFolder folder;
    const QByteArray before = "one alpha two alpha\n", after = "one omega two omega\n";
    const QByteArray file = folder.Write("a.txt", killed == Killed::kBetweenFiles ? after : before);
    const QByteArray link = folder.File("a-link.txt");
    QCOMPARE(::link(file.constData(), link.constData()), 0);
    switch (killed) {
      case Killed::kHalfWayThroughARewriteInPlace:
        LeaveStoppedRewrite(file, before, after, "one omega two alpha\n");
        break;
      case Killed::kAfterAnotherProgramAddedToTheFile:
        LeaveStoppedRewrite(file, before, after, "one omega two alpha\n" + kAdded);
        break;
      case Killed::kAfterAnotherProgramWroteTheFile:
        LeaveStoppedRewrite(file, before, after, "another program wrote this\n");
        break;
      case Killed::kBetweenFiles:
        QVERIFY(QDir().mkpath(QFileInfo(QFile::decodeName(UndoListPath())).path()));
        Touch(UndoListPath() + ".running");
        break;
    }
    const QStringList left_in_folder =
        QDir(QFileInfo(QFile::decodeName(UndoListPath())).path(), {}, QDir::Name, QDir::Files | QDir::Hidden)
            .entryList();
    const QString copy = [&] {
      for (const QString& name : left_in_folder) {
        if (name.startsWith(".tenvik_copy_") && name.indexOf('.', 1) < 0) return name.mid(1);
      }
      return QString();
    }();

    Start s(1, {{setting::kLastReplaceUndo, "0"}});
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    const QString title = "frmMsgBox: Replacement not finished";
    QCOMPARE(Titles(s.shown), QStringList{title});
    QCOMPARE(TextOf(s.shown, title),
             told.replace("{file}", QFile::decodeName(file))
                 .replace("{copy}", QFileInfo(QFile::decodeName(UndoListPath())).path() + "/" + copy));
    // The file is as the start left it, its second link still one with it.
    QCOMPARE(folder.Read("a.txt"), content);
    QCOMPARE(folder.Read("a-link.txt"), content);
    QVERIFY(!QFileInfo::exists(QFile::decodeName(UndoListPath() + ".running")));
    // Told once: the next start is silent.
    Start again(0, {{setting::kLastReplaceUndo, "0"}});
    QCOMPARE(Titles(again.shown), QStringList());
  }

  // With Undo on, the replace was killed half-way through rewriting a file
  // in place, after another program had added to it: the start puts its
  // earlier content back in front of those bytes and says so; the file is
  // not left for Undo, nor counted among the files Undo can restore.
  void aFilePutBackInFrontOfAnotherProgramsBytesIsNotLeftForUndo() {
    FixtureFolder folder;
    const QByteArray before = "one alpha two alpha\n", after = "one omega two omega\n";
    const QByteArray file = folder.Write("a.txt", before);
    // Its second name is none the replace lists.
    QCOMPARE(::link(file.constData(), folder.File("second_name").constData()), 0);
    {
      // Rewritten in place (it has a second link), with Undo on.
      Start first;
      first.answers.Do("frmResult",
                       [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
      first.Replace(folder);
      QCOMPARE(first.UndoEntries(), QStringList{QFile::decodeName(file)});
    }
    // As the kill leaves it: the write noted as begun, never as finished.
    QFile notes(QFile::decodeName(UndoListPath() + ".changes"));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QByteArray begun;
    for (const QByteArray& line : notes.readAll().split('\n')) {
      if (!line.isEmpty() && !line.startsWith("exactly\t")) begun += line + '\n';
    }
    notes.close();
    QVERIFY(notes.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notes.write(begun);
    notes.close();
    LeaveStoppedRewrite(file, before, after, "one omega two alpha\n" + kAdded);

    Start s(1);
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    QCOMPARE(Titles(s.shown), QStringList{kNotFinished});
    QCOMPARE(TextOf(s.shown, kNotFinished),
             "The last replacement did not finish: the program was stopped while it ran.\n\n"
             "The file(s) it was rewriting in place when it stopped were put back as they were:\n" +
                 QFile::decodeName(file) +
                 "\n(in front of 25 bytes another program added at its end meanwhile)\n\n"
                 "Undo last changes has nothing to restore from it.");
    QCOMPARE(folder.Read("a.txt"), before + kAdded);
    QCOMPARE(s.UndoEntries(), QStringList());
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

  // What stands at the undo list's name, or at one of its files' names,
  // and is not what the engine wrote there (another program's file, a
  // folder, a pipe, a link) no longer blocks a Replace nor tells of a
  // replace that did not finish: the engine keeps it aside, the replace
  // runs, and the user is told what was found, where it stood and where it
  // went, in its own words; a sound list beside it is not called damaged.
  void somethingElseAtAnUndoNameIsKeptAsideAndTheReplaceRuns_data() {
    QTest::addColumn<QByteArray>("name");  // after the undo list's path
    QTest::addColumn<Standing>("standing");
    // "{list}" stands for the undo list's path.
    QTest::addColumn<QString>("told");
    const QString kept_as = "It was kept aside, as it was, under the name:\n\n{list}.damaged-1";
    const QString at_the_list = " stood at the undo list's name:\n\n{list}\n\n" + kept_as +
                                "\n\nA new undo list took its place.";
    const QString beside = " stood at the name of a file the undo list keeps beside it:\n\n{list}";
    const QString sound = "\n\nThe undo list itself was sound: Undo last changes restores the "
                          "files it\nnames, as before.";
    QTest::newRow("notes in place of the list")
        << QByteArray() << Standing::kNotes
        << "An undo list that could not be read (damaged, or not written by this program)\n"
           "was kept aside, as it was, in the file:\n\n{list}.damaged-1\n\n"
           "A new undo list took its place: Undo last changes cannot restore\n"
           "the files a kept list names.";
    QTest::newRow("a folder in place of the list")
        << QByteArray() << Standing::kFolder << "A folder" + at_the_list;
    QTest::newRow("a pipe in place of the list")
        << QByteArray() << Standing::kPipe << "A pipe" + at_the_list;
    QTest::newRow("a link to a folder in place of the list")
        << QByteArray() << Standing::kLinkToAFolder << "A link" + at_the_list;
    QTest::newRow("a folder in place of the running mark")
        << QByteArrayLiteral(".running") << Standing::kFolder
        << "A folder" + beside + ".running\n\n" + kept_as + sound;
    QTest::newRow("a folder in place of the change notes")
        << QByteArrayLiteral(".changes") << Standing::kFolder
        << "A folder" + beside + ".changes\n\n" + kept_as + sound;
    QTest::newRow("a pipe in place of the failed restores")
        << QByteArrayLiteral(".error") << Standing::kPipe
        << "A pipe" + beside + ".error\n\n" + kept_as + sound;
    QTest::newRow("a link in place of the restored entries")
        << QByteArrayLiteral(".restored") << Standing::kLinkToAFolder
        << "A link" + beside + ".restored\n\n" + kept_as + sound;
  }

  void somethingElseAtAnUndoNameIsKeptAsideAndTheReplaceRuns() {
    QFETCH(QByteArray, name);
    QFETCH(Standing, standing);
    QFETCH(QString, told);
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
    s.answers.Do(kBox, [name](QWidget* box) {
      const QByteArray picture = "msgbox_kept_aside" + QByteArray(name).replace('.', '_');
      CaptureWindow(box, picture.constData());
    });
    s.answers.Press(kBox, "ComOK");
    s.answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    s.Replace(folder);
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    const QString title = name.isEmpty() ? QStringLiteral("Undo list kept aside")
                                         : QStringLiteral("Kept aside in the undo folder");
    QCOMPARE(Titles(s.shown), (QStringList{kBox + ": " + title, kResults}));
    QCOMPARE(TextOf(s.shown, kBox + ": " + title),
             told.replace("{list}", QFile::decodeName(UndoListPath())));
    const QByteArray kept = UndoListPath() + ".damaged-1";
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
