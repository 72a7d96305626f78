// A settings file or a data folder the user cannot write, as on a shared
// machine or for an unprivileged user, or an undo folder in it that cannot
// hold the undo list: what the user is told, each thing once, and a main
// window that stays usable (a Find runs, a Replace with Undo is refused
// while Undo cannot keep its safe copies and runs once Undo is off, "View
// error log" says what it can).
//
// The tests run as root on CI, who may write anywhere: a file in place of
// the data folder and a folder in place of Error.log are real; a settings
// file or a data folder the user may not write is said through the
// program's write check (RefusedWrites).
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <optional>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/recording_launcher.h"
#include "support/refused_writes.h"
#include "support/shown_windows.h"
#include "support/small_file_system.h"
#include "support/unmovable_folder.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QString kResults = QStringLiteral("frmResult: Find and replace results");
// Said wherever a replace runs without an undo folder.
const QString kInPlaceFilesLeft = QStringLiteral(
    "Without an undo folder, files that must be rewritten in place (with more than\n"
    "one hard link, or an owner or group the program cannot give back) are\n"
    "left unchanged: there is no folder for the copy they need first.");
const QString kTurnUndoOff =
    QStringLiteral("You may turn Undo off (File, \"Enable Undo\") and replace without safe copies.");
// Said with that way out where the undo folder holds the last replacement's safe copies.
const QString kTurningUndoOffCosts = QStringLiteral(
    "A replacement with Undo off still empties the undo folder: the safe copies\n"
    "of the last replacement go, and Undo can no longer restore them. Restore\n"
    "first what you want back (File, \"Undo last changes\").");
const QString kUnwritable = QStringLiteral(
    "Every replacement first empties this folder, and Undo keeps its safe copies in it:\n"
    "replacements will be refused, with Undo enabled or not, until it can be written.\n");

// What stands in the place of the settings file before the window loads.
enum class SettingsFileState {
  kWritable,
  kCannotBeMade,  // none yet, and its folder refuses new files
  kReadOnly,      // "Hide" "1" and "Editor" "kate %F" stored, the file refuses writes
};

// What stands in the place of the data folder.
enum class DataFolderState {
  kUsable,
  kAFile,
  kRefused,          // the user may not make files in it
  kLogIsAFolder,     // a usable folder, but Error.log cannot be written
  kUndoIsAFile,      // a usable folder, but a file in the place of its undo folder
  kLineBreakInPath,  // a usable folder whose path would split the undo list's lines
};

QString DataFolderPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString SettingsFilePath() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Mervo Software"),
                   QStringLiteral("Tenvik130"))
      .fileName();
}

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

void RemoveDataFolder() {
  QFile::remove(DataFolderPath());
  QDir(DataFolderPath()).removeRecursively();
}

// A replace of "alpha" by "omega" in `files`, its results closed at once:
// the undo folder holds its safe copies after.
void ReplaceOnce(const FixtureFolder& files) {
  ModalAnswerer answers;
  MainWindowFixture w({}, true);
  SetUpARun(w.window(), files.path(), "alpha", "omega");
  answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
  w->ui.comStringReplace->click();
  QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
  w.Close();
}

// The user's data folders lie below a folder whose name holds a line break.
QByteArray DataHomeWithALineBreak(const QByteArray& home) { return home + "/line\nbreak"; }

}  // namespace

Q_DECLARE_METATYPE(SettingsFileState)
Q_DECLARE_METATYPE(DataFolderState)

class SettingsAndDataFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { data_home_ = qgetenv("XDG_DATA_HOME"); }
  void init() { RemoveDataFolder(); }
  void cleanup() {
    RemoveDataFolder();
    qputenv("XDG_DATA_HOME", data_home_);
    RemoveDataFolder();
  }

  void whatTheUserIsToldAndTheWindowStaysUsable_data() {
    QTest::addColumn<SettingsFileState>("settings");
    QTest::addColumn<DataFolderState>("data");
    // Every dialog window the user meets, in order: at start, then a Find,
    // a Replace with Undo on, a Replace with Undo off, "View error log".
    QTest::addColumn<QStringList>("shown");
    // The place and the reason each message about it names.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");
    // The program "View error log" starts on the log; none: a message.
    QTest::addColumn<QString>("editor");

    const QString folder = DataFolderPath();
    const QString log = folder + QStringLiteral("/Error.log");
    const QString undo_refused = kBox + QStringLiteral(": Undo not available");
    const QString undo_off = kBox + QStringLiteral(": Undo feature is disabled");
    const QString no_log = kBox + QStringLiteral(": Error log not available");
    const QString folder_unusable = kBox + QStringLiteral(": Data folder cannot be used");

    // A first start on a fresh account: the splash each time (its "Hide"
    // cannot be stored), nothing else; the failed writes leave one record.
    QTest::newRow("settings file cannot be written")
        << SettingsFileState::kCannotBeMade << DataFolderState::kUsable
        << QStringList{"frmSplash", kResults, kResults, undo_off, kResults} << QString()
        << QString() << "xdg-open";
    // What is stored is read: no splash, the stored editor shows the log.
    QTest::newRow("settings file read-only, with stored values")
        << SettingsFileState::kReadOnly << DataFolderState::kUsable
        << QStringList{kResults, kResults, undo_off, kResults} << QString() << QString()
        << "kate";
    QTest::newRow("data folder is a file")
        << SettingsFileState::kWritable << DataFolderState::kAFile
        << QStringList{folder_unusable, kResults, undo_refused, undo_off, kResults, no_log}
        << folder << "Not a directory" << QString();
    QTest::newRow("data folder cannot be written")
        << SettingsFileState::kWritable << DataFolderState::kRefused
        << QStringList{folder_unusable, kResults, undo_refused, undo_off, kResults, no_log}
        << folder << "Permission denied" << QString();
    // As first met on the shared machine: the settings failures are not
    // logged (there is nowhere to), the folder is told once.
    QTest::newRow("settings file and data folder cannot be written")
        << SettingsFileState::kReadOnly << DataFolderState::kRefused
        << QStringList{folder_unusable, kResults, undo_refused, undo_off, kResults, no_log}
        << folder << "Permission denied" << QString();
    // Every settings write reports, and no report can be logged: told once.
    QTest::newRow("settings file and error log cannot be written")
        << SettingsFileState::kReadOnly << DataFolderState::kLogIsAFolder
        << QStringList{"ErrorObjectFailure: ERROR !", kResults, kResults, undo_off, kResults, no_log}
        << log << "Is a directory" << QString();
    // Errors are logged; only Undo is refused, told once at start.
    const QString undo_unusable = kBox + QStringLiteral(": Undo folder cannot be used");
    const QString no_errors = kBox + QStringLiteral(": No Errors");
    const QString undo_folder = folder + QStringLiteral("/undo");
    QTest::newRow("undo folder is a file")
        << SettingsFileState::kWritable << DataFolderState::kUndoIsAFile
        << QStringList{undo_unusable, kResults, undo_refused, undo_off, kResults, no_errors}
        << undo_folder << "Not a directory" << QString();
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    QTest::newRow("undo folder's path holds a line break")
        << SettingsFileState::kWritable << DataFolderState::kLineBreakInPath
        << QStringList{undo_unusable, kResults, undo_refused, undo_off, kResults}
        << ShownPath(QFile::decodeName(DataHomeWithALineBreak(QFile::encodeName(home))) +
                     folder.mid(home.size()) + "/undo")
        << "a tab or a line break"
        << "xdg-open";
  }

  void whatTheUserIsToldAndTheWindowStaysUsable() {
    QFETCH(SettingsFileState, settings);
    QFETCH(DataFolderState, data);
    QFETCH(QStringList, shown);
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QFETCH(QString, editor);

    FixtureFolder files;
    files.Write("a.txt", "one alpha\n");
    RefusedWrites refused;
    LauncherScope launch;
    ShownWindows windows;
    ModalAnswerer answers;

    auto spoil = [&] {
      switch (settings) {
        case SettingsFileState::kWritable:
          break;
        case SettingsFileState::kCannotBeMade:
          QFile::remove(SettingsFilePath());
          refused.Refuse(Bytes(QFileInfo(SettingsFilePath()).absolutePath()));
          break;
        case SettingsFileState::kReadOnly:
          refused.Refuse(Bytes(SettingsFilePath()));
          break;
      }
      switch (data) {
        case DataFolderState::kUsable:
          break;
        case DataFolderState::kAFile:
          QVERIFY(QFile(DataFolderPath()).open(QIODevice::WriteOnly));
          break;
        case DataFolderState::kRefused:
          QVERIFY(QDir().mkpath(DataFolderPath()));
          refused.Refuse(Bytes(DataFolderPath()));
          break;
        case DataFolderState::kLogIsAFolder:
          QVERIFY(QDir().mkpath(DataFolderPath() + "/Error.log"));
          break;
        case DataFolderState::kUndoIsAFile:
          QVERIFY(QDir().mkpath(DataFolderPath()));
          QVERIFY(QFile(DataFolderPath() + "/undo").open(QIODevice::WriteOnly));
          break;
        case DataFolderState::kLineBreakInPath:
          qputenv("XDG_DATA_HOME", DataHomeWithALineBreak(data_home_));
          break;
      }
    };
    // A message answered with OK, its picture kept for a look at it.
    auto ok = [&](const QString& window, const char* picture) {
      answers.Do(window, [picture](QWidget* box) { CaptureWindow(box, picture); });
      answers.Press(window, "ComOK");
    };
    // The start: the splash, or one message.
    if (shown.first() == "frmSplash") {
      answers.Press("frmSplash", "ComOk");
    } else if (!shown.first().startsWith("frmResult")) {
      const QString window = shown.first().section(": ", 0, 0);
      ok(window, window == kBox ? "msgbox_data_folder_unusable" : "error_log_failure");
    }
    // The stored editor is one that is there: a program that cannot be
    // found is refused before the launcher is asked.
    FixtureFolder tools;
    if (editor == "kate") {
      editor = QFile::decodeName(tools.Write("kate", "#!/bin/sh\n"));
      QVERIFY(QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const Settings stored = settings == SettingsFileState::kReadOnly
                                ? Settings{{setting::kEditor, editor.isEmpty() ? QByteArray("kate %F")
                                                                               : QFile::encodeName(editor) + " %F"}}
                                : Settings{};
    MainWindowFixture w(stored, true, spoil);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));

    // The scan list holds the one file, selected.
    const int count = w.app().engine().FindFiles(ScanList, "0" + files.pathBytes() + "/*.txt",
                                                 ProgramColumnFlags(), QByteArray());
    w->VL_File->SetCount(count);
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
    auto run = [&](const char* button) {
      QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    };
    auto close_results = [&] {
      answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
    };

    // A Find runs.
    w->ui.txtBlockFind->setPlainText("alpha");
    w->ui.txtBlockReplace->setPlainText("omega");
    close_results();
    run("comBlockFind");

    // A Replace with Undo on: refused before anything changes while Undo
    // cannot keep its safe copies.
    const bool undo_refused = shown.contains(kBox + ": Undo not available");
    if (undo_refused) {
      ok(kBox, "msgbox_undo_not_available");
    } else {
      close_results();
    }
    run("comBlockReplace");
    const QByteArray kept = undo_refused ? "alpha" : "omega";
    QCOMPARE(files.Read("a.txt"), "one " + kept + "\n");

    // With Undo off (File, "Enable Undo") the user confirms, and it runs.
    w->MenuItem("M_File_UndoEnable")->trigger();
    w->ui.txtBlockFind->setPlainText("one");
    w->ui.txtBlockReplace->setPlainText("three");
    answers.Press(kBox, "ComYes");
    close_results();
    run("comBlockReplace");
    QCOMPARE(files.Read("a.txt"), "three " + kept + "\n");

    // "View error log": the log in the editor, or why there is none.
    if (editor.isEmpty()) ok(kBox, "msgbox_error_log_not_available");
    w->MenuItem("M_ToolsDisplayLog")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    w.Close();

    QCOMPARE(windows.Trace(), shown);
    // Each message about the place names it and the system's reason.
    for (const ShownWindows::Shown& message : windows.all()) {
      if (message.title == "Undo feature is disabled" || message.title == "No Errors" ||
          message.text.isEmpty()) {
        continue;
      }
      QVERIFY2(message.text.contains(place) && message.text.contains(reason),
               qPrintable(message.text));
    }
    if (!editor.isEmpty()) {
      const QString log = DataFolderPath() + "/Error.log";
      QCOMPARE(launch.launcher.started, QStringList{editor + "|" + log});
      // Settings were written at load and at unload (and by the splash
      // when it showed): the failure is in the log once, and reading never
      // failed.
      QFile file(log);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray records = file.readAll();
      if (settings != SettingsFileState::kWritable) {
        QCOMPARE(records.count("routine : SetRegistryValue"), 1);
        QVERIFY(records.contains("the settings file cannot be written: "));
      }
      QVERIFY(!records.contains("routine : GetRegistryValue"));
      QCOMPARE(records.count("was not made the undo list"),
               data == DataFolderState::kLineBreakInPath ? 1 : 0);
    }
  }

  // An undo folder the user may not write (mode 500, immutable, a
  // read-only mount; said here through the write check): every replace
  // would fail as it empties the folder, and Undo could not keep its
  // copies. The folder, the reason and the way out are named at start and
  // at each refused replace; once it can be written, replaces run again.
  void anUndoFolderThatCannotBeWrittenIsNamedWithTheWayOut() {
    FixtureFolder files;
    files.Write("a.txt", "one alpha\n");
    const QString undo = DataFolderPath() + "/undo";
    QVERIFY(QDir().mkpath(undo));
    std::optional<RefusedWrites> refused;
    refused.emplace().Refuse(Bytes(undo));
    ShownWindows windows;
    ModalAnswerer answers;
    const QString way_out =
        "Make the folder writable again, or move it away: the program then makes a new one.";
    const QString folder_and_reason = "\n\n" + undo + "\nPermission denied\n\n";
    answers.Do(kBox, [](QWidget* box) { CaptureWindow(box, "msgbox_undo_folder_not_writable"); });
    answers.Press(kBox, "ComOK");
    MainWindowFixture w({}, true);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));
    SetUpARun(w.window(), files.path(), "alpha", "omega");
    auto replace = [&] {
      answers.Press(kBox, "ComOK");
      w->ui.comStringReplace->click();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    };
    replace();
    w->MenuItem("M_File_UndoEnable")->trigger();  // Undo off: refused all the same
    replace();
    QCOMPARE(files.Read("a.txt"), QByteArray("one alpha\n"));
    QCOMPARE(windows.Trace(), (QStringList{kBox + ": Undo folder cannot be used",
                                           kBox + ": Undo not available",
                                           kBox + ": Undo folder cannot be used"}));
    QCOMPARE(windows.all()[0].text,
             "The program's undo folder cannot be used:" + folder_and_reason +
                 "Every replacement first empties this folder, and Undo keeps its safe copies in "
                 "it:\nreplacements will be refused, with Undo enabled or not, until it can be "
                 "written.\n" + way_out);
    QCOMPARE(windows.all()[1].text,
             "Undo cannot keep safe copies of the files to change in the folder" +
                 folder_and_reason + "Nothing was replaced.\n" + way_out);
    QCOMPARE(windows.all()[2].text,
             "Every replacement, with Undo enabled or not, first empties the undo folder\n"
             "of the last one's safe copies, and it cannot be written:" +
                 folder_and_reason + "Nothing was replaced.\n" + way_out);
    // Mended: the replace runs (Undo on again).
    refused.reset();
    w->MenuItem("M_File_UndoEnable")->trigger();
    answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(files.Read("a.txt"), QByteArray("one omega\n"));
    w.Close();
  }

  // What keeps the undo folder from taking safe copies, with the plain way
  // out named at start and at a refused replace; followed, it gives Undo
  // back: the next replace keeps its safe copies.
  void eachWayOutFollowedGivesUndoBack_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("start");    // the first message; "{folder}" its folder
    QTest::addColumn<QString>("refusal");  // the message of the refused replace
    const QString data_folder_and_reason = "\n\n{folder}\nNot a directory\n\n";
    const QString move_file = "Move or delete the file {folder}:\nthe program then makes the folder anew.\n";
    QTest::newRow("a file in place of the data folder")
        << "data folder a file"
        << "The program's data folder cannot be used:" + data_folder_and_reason +
               "Errors cannot be logged, and Undo cannot keep safe copies of the files a replacement "
               "changes:\nreplacements with Undo enabled will be refused.\n" + move_file + kTurnUndoOff +
               "\n" + kInPlaceFilesLeft
        << "Undo cannot keep safe copies of the files to change in the folder" + data_folder_and_reason +
               "Nothing was replaced.\n" + move_file + kTurnUndoOff + "\n" + kInPlaceFilesLeft;
    QTest::newRow("a file in place of the undo folder")
        << "undo folder a file"
        << "The program's undo folder cannot be used:" + data_folder_and_reason +
               "Undo cannot keep safe copies of the files a replacement changes:\nreplacements with Undo "
               "enabled will be refused.\n" + move_file + kTurnUndoOff + "\n" + kInPlaceFilesLeft
        << "Undo cannot keep safe copies of the files to change in the folder" + data_folder_and_reason +
               "Nothing was replaced.\n" + move_file + kTurnUndoOff + "\n" + kInPlaceFilesLeft;
    const QString full = "\n\n{folder}\nNo space left on device\n\n";
    const QString make_room =
        "Make room on the file system that holds {folder}:\nthe program keeps its safe copies there "
        "again once there is room.\n";
    QTest::newRow("no room left on the undo folder's file system")
        << "undo folder full"
        << "The program's undo folder cannot be used:" + full +
               "Undo cannot keep safe copies of the files a replacement changes:\nreplacements with Undo "
               "enabled will be refused.\n" + make_room + kTurnUndoOff
        << "Undo cannot keep safe copies of the files to change in the folder" + full +
               "Nothing was replaced.\n" + make_room + kTurnUndoOff;
  }

  void eachWayOutFollowedGivesUndoBack() {
    QFETCH(QString, problem);
    QFETCH(QString, start);
    QFETCH(QString, refusal);
    FixtureFolder files;
    files.Write("a.txt", "one alpha\n");
    const QString folder = problem.startsWith("data") ? DataFolderPath() : DataFolderPath() + "/undo";
    std::optional<SmallFileSystem> room;
    if (problem == "undo folder full") {
      room.emplace(folder, 256);
      if (!room->mounted()) QSKIP(qPrintable(room->why_not()));
      room->Fill();
    } else {
      QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
      QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    }
    ShownWindows windows;
    ModalAnswerer answers;
    answers.Do(kBox, [&](QWidget* box) {
      CaptureWindow(box, qPrintable("msgbox_start_" + problem.replace(' ', '_')));
    });
    answers.Press(kBox, "ComOK");
    MainWindowFixture w({}, true);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));
    SetUpARun(w.window(), files.path(), "alpha", "omega");
    answers.Press(kBox, "ComOK");
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(files.Read("a.txt"), QByteArray("one alpha\n"));
    // The way out, followed.
    if (room) {
      room->Empty();
    } else {
      QVERIFY(QFile::remove(folder));
    }
    answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(files.Read("a.txt"), QByteArray("one omega\n"));
    QVERIFY(UndoListHoldsEntries());
    w.Close();
    QCOMPARE(windows.Trace(), (QStringList{kBox + ": " + windows.all()[0].title, kBox + ": Undo not available",
                                           kResults}));
    QCOMPARE(windows.all()[0].text, QString(start).replace("{folder}", folder));
    QCOMPARE(windows.all()[1].text, QString(refusal).replace("{folder}", folder));
  }

  // The way out "move it away" of an undo folder that cannot be written
  // takes the last replacement's safe copies where Undo no longer looks:
  // the notice says so before the user follows it.
  void anUnwritableUndoFolderSaysWhatMovingItAwayCosts() {
    FixtureFolder files;
    files.Write("a.txt", "one alpha\n");
    ReplaceOnce(files);
    const QString undo = DataFolderPath() + "/undo";
    RefusedWrites refused;
    refused.Refuse(Bytes(undo));
    ShownWindows windows;
    ModalAnswerer answers;
    answers.Do(kBox, [](QWidget* box) { CaptureWindow(box, "msgbox_undo_folder_holds_copies"); });
    answers.Press(kBox, "ComOK");
    MainWindowFixture w({}, true);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));
    w.Close();
    QCOMPARE(windows.all().size(), 1);
    QCOMPARE(windows.all()[0].text,
             "The program's undo folder cannot be used:\n\n" + undo +
                 "\nPermission denied\n\nEvery replacement first empties this folder, and Undo keeps its "
                 "safe copies in it:\nreplacements will be refused, with Undo enabled or not, until it can "
                 "be written.\nMake the folder writable again, or move it away: the program then makes a "
                 "new one.\nIt holds the safe copies of the last replacement: moved away, Undo can no\n"
                 "longer reach them. Restore first what you want back (File, \"Undo last changes\").");
  }

  // A full file system under an undo folder that holds the last
  // replacement's safe copies: the way out "turn Undo off" costs them, as a
  // replacement empties the folder first, Undo on or off. The notice says
  // so before the user takes it, and it is so.
  void turningUndoOffOnAFullUndoFolderSaysItCostsTheLastUndo() {
    FixtureFolder files;
    files.Write("a.txt", "one alpha\n");
    const QString undo = DataFolderPath() + "/undo";
    SmallFileSystem room(undo, 256);
    if (!room.mounted()) QSKIP(qPrintable(room.why_not()));
    ReplaceOnce(files);
    QVERIFY(UndoListHoldsEntries());
    room.Fill();
    ShownWindows windows;
    ModalAnswerer answers;
    answers.Do(kBox, [](QWidget* box) { CaptureWindow(box, "msgbox_undo_folder_full_holds_copies"); });
    answers.Press(kBox, "ComOK");
    MainWindowFixture w({}, true);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));
    SetUpARun(w.window(), files.path(), "omega", "delta");
    answers.Press(kBox, "ComOK");  // Undo not available
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(UndoListHoldsEntries());
    // The way out taken: Undo off, and the replace runs.
    w->MenuItem("M_File_UndoEnable")->trigger();
    answers.Do(kBox, [](QWidget* box) { CaptureWindow(box, "msgbox_undo_off_full_undo_folder"); });
    answers.Press(kBox, "ComYes");
    answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    w.Close();
    QCOMPARE(files.Read("a.txt"), QByteArray("one delta\n"));
    QVERIFY2(!UndoListHoldsEntries(), "the replacement with Undo off kept the last one's safe copies");

    const QString way_out = "Make room on the file system that holds " + undo +
                            ":\nthe program keeps its safe copies there again once there is room.\n" +
                            kTurnUndoOff + "\n" + kTurningUndoOffCosts;
    QCOMPARE(windows.Trace(), (QStringList{kBox + ": Undo folder cannot be used", kBox + ": Undo not available",
                                           kBox + ": Undo feature is disabled", kResults}));
    QCOMPARE(windows.all()[0].text,
             "The program's undo folder cannot be used:\n\n" + undo +
                 "\nNo space left on device\n\nUndo cannot keep safe copies of the files a replacement "
                 "changes:\nreplacements with Undo enabled will be refused.\n" + way_out);
    QCOMPARE(windows.all()[1].text, "Undo cannot keep safe copies of the files to change in the folder\n\n" +
                                        undo + "\nNo space left on device\n\nNothing was replaced.\n" + way_out);
    // The question before the replace with Undo off says it too, once.
    QCOMPARE(windows.all()[2].text,
             "The UNDO feature allowing to restore modified files is currently disabled.\n"
             "If you proceed with string replacements, you will not be able to restore\n"
             "the modified files !\n\n" + kTurningUndoOffCosts +
                 "\n\nAre you sure youy want to proceed with string replacements ?");
  }

  // An undo folder (or data folder) that cannot be written and cannot be
  // moved away either (the system's rename answers EBUSY, EROFS or EPERM):
  // the notice offers only to make it writable again, and says why it
  // cannot be moved. Made for real: root only, skipped otherwise.
  void aFolderThatCannotBeMovedIsNotOfferedToBeMoved_data() {
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("start");  // the first lines of the notice at start
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("why");  // why it cannot be moved
    const QString undo_start = QStringLiteral("The program's undo folder cannot be used:\n\n{folder}\n{reason}\n\n") +
                               kUnwritable;
    QTest::newRow("undo folder a read-only mount of its own")
        << "undo read-only mount" << undo_start << "Read-only file system" << "it is a mount point";
    QTest::newRow("undo folder immutable") << "undo immutable" << undo_start << "Operation not permitted"
                                           << "it is immutable";
    QTest::newRow("data folder a read-only mount of its own")
        << "data read-only mount"
        << QStringLiteral("The program's data folder cannot be used:\n\n{folder}\n{reason}\n\nErrors cannot be "
                          "logged, and Undo cannot keep safe copies of the files a replacement changes:\n"
                          "replacements with Undo enabled will be refused.\n")
        << "Read-only file system" << "it is a mount point";
  }

  void aFolderThatCannotBeMovedIsNotOfferedToBeMoved() {
    QFETCH(QString, made);
    QFETCH(QString, start);
    QFETCH(QString, reason);
    QFETCH(QString, why);
    FixtureFolder files;
    files.Write("a.txt", "one alpha\n");
    ReplaceOnce(files);  // the folder holds the last replacement's safe copies
    QVERIFY(UndoListHoldsEntries());
    const QString folder = made.startsWith("undo") ? DataFolderPath() + "/undo" : DataFolderPath();
    const UnmovableAsMade unmovable(folder, made);
    if (!unmovable.why_not().isEmpty()) QSKIP(qPrintable(unmovable.why_not()));
    ShownWindows windows;
    ModalAnswerer answers;
    answers.Do(kBox, [&](QWidget* box) { CaptureWindow(box, qPrintable("msgbox_cannot_be_moved_" + made.replace(' ', '_'))); });
    answers.Press(kBox, "ComOK");
    MainWindowFixture w({}, true);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));
    w.Close();
    QVERIFY(!windows.all().isEmpty());
    QCOMPARE(windows.all()[0].text, QString(start).replace("{folder}", folder).replace("{reason}", reason) +
                                        "Make the folder writable again; it cannot be moved away: " + why + ".");
  }

  // A tab or a line break in the data folder's path: the notice says where
  // that path comes from and how Undo comes back, and before a replace
  // with Undo off the user learns that a file with a second hard link,
  // which must be rewritten in place and has no folder for its copy, will
  // be left unchanged; it is.
  void aLineBreakInTheDataFolderSaysHowUndoComesBack() {
    FixtureFolder files;
    files.Write("linked.txt", "one alpha\n");
    files.Write("plain.txt", "one alpha\n");
    QCOMPARE(::link(files.File("linked.txt").constData(), files.File("its-link.dat").constData()), 0);
    const QByteArray home = DataHomeWithALineBreak(data_home_);
    qputenv("XDG_DATA_HOME", home);
    ShownWindows windows;
    ModalAnswerer answers;
    answers.Do(kBox, [](QWidget* box) { CaptureWindow(box, "msgbox_undo_folder_line_break"); });
    answers.Press(kBox, "ComOK");
    MainWindowFixture w({}, true);
    QTRY_VERIFY2(answers.Done(), qPrintable(answers.Failure()));
    SetUpARun(w.window(), files.path(), "alpha", "omega");
    w->MenuItem("M_File_UndoEnable")->trigger();
    answers.Do(kBox, [](QWidget* box) { CaptureWindow(box, "msgbox_undo_off_no_undo_folder"); });
    answers.Press(kBox, "ComYes");
    answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    w.Close();

    QCOMPARE(files.Read("plain.txt"), QByteArray("one omega\n"));
    QCOMPARE(files.Read("linked.txt"), QByteArray("one alpha\n"));
    const QString shown_home = ShownPath(QFile::decodeName(home));
    QCOMPARE(windows.all()[0].text,
             "The program's undo folder cannot be used:\n\n" + ShownPath(DataFolderPath()) +
                 "/undo\nIts path holds a tab or a line break, which the undo list cannot hold.\n\n"
                 "Undo cannot keep safe copies of the files a replacement changes:\n"
                 "replacements with Undo enabled will be refused.\n"
                 "You may turn Undo off (File, \"Enable Undo\") and replace without safe copies.\n" +
                 kInPlaceFilesLeft + "\n\n"
                 "The data folder lies in XDG_DATA_HOME (" + shown_home + "):\n"
                 "to use Undo again, start the program with XDG_DATA_HOME set to a folder\n"
                 "whose path holds no tab or line break.");
    QCOMPARE(windows.all()[1].text,
             "The UNDO feature allowing to restore modified files is currently disabled.\n"
             "If you proceed with string replacements, you will not be able to restore\n"
             "the modified files !\n\n" +
                 kInPlaceFilesLeft +
                 "\n\nAre you sure youy want to proceed with string replacements ?");
  }

 private:
  QByteArray data_home_;
};

TENVIK_PROGRAM_TEST_MAIN(SettingsAndDataFolderTest)
#include "settings_and_data_folder_test.moc"
