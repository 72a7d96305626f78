// frmResult as a user meets it: a real find run on a small fixture folder
// fills the window's three lists; the lists are clicked, sorted, saved
// through the real file dialog and closed, with a stand-in main window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "review/review_images.h"
#include "services/errors/data_folder.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/owner_gate.h"
#include "services/windows/system_colours.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/view_points.h"
#include "support/review_test_owner.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::Cell;
using tenvik::testing::ClickHeader;
using tenvik::testing::HeaderIcons;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::kDialog;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::ReviewTestOwner;
using tenvik::testing::TestProgram;

namespace {

const ColumnFlags kNoColumns{};

// A find run over every "*.txt" file of `folder` for "alpha"; `vanished`
// is deleted after it was listed, so the run cannot read it.
int32_t FindAlpha(Engine& engine, const FixtureFolder& folder, const QByteArray& report = {},
                  const QString& vanished = {}) {
  engine.Clear(ScanList);
  engine.FindFiles(ScanList, "1" + folder.pathBytes() + "/*.txt", kNoColumns);
  engine.SetState(ScanList, -1, 1);
  if (!vanished.isEmpty()) QFile::remove(QFile::decodeName(folder.File(vanished)));
  engine.Clear(StringPairList);
  engine.AddStringPair("alpha", "x");
  engine.SetState(StringPairList, -1, 1);
  FindOptions options;
  options.reportFile = report;
  return engine.FindString(options);
}

// A run whose three lists hold one file each: a.txt matched twice, b.txt
// without a match, c.txt in error.
struct ThreeFileRun {
  TestProgram program;
  FixtureFolder folder;
  ReviewTestOwner owner{program.engine()};
  QByteArray matched, unmatched, failed, report;
  int32_t result = -1;

  ThreeFileRun() {
    matched = folder.Write("a.txt", "alpha beta alpha\n");
    unmatched = folder.Write("b.txt", "gamma\n");
    failed = folder.Write("c.txt", "alpha\n");
    report = folder.File("run.rep");
    result = FindAlpha(program.engine(), folder, report, "c.txt");
  }
};

// Three matched files in three folders, with 2, 10 and 9 matches.
struct SortRun {
  TestProgram program;
  FixtureFolder folder;
  ReviewTestOwner owner{program.engine()};

  SortRun() {
    folder.Write("z/m1.txt", "alpha alpha");
    folder.Write("a/m2.txt", QByteArray("alpha ").repeated(10));
    folder.Write("m/m3.txt", QByteArray("alpha ").repeated(9));
    FindAlpha(program.engine(), folder);
  }
};

QString Text(QWidget* window, const char* name) {
  return window->findChild<QLabel*>(name)->text();
}

bool Enabled(QWidget* window, const char* name) {
  return window->findChild<QPushButton*>(name)->isEnabled();
}

VirtualListView* View(ResultsWindow& window, int which) { return window.panel(which)->view(); }

QStringList FileNames(ResultsWindow& window, int which) {
  QStringList names;
  VirtualListView* view = View(window, which);
  for (int row = 0; row < view->RowCount(); ++row) names << view->AskText(row, kResultFilename);
  return names;
}

QColor RowColour(VirtualListView* view, int row) {
  QColor back, fore;
  bool flag = true;
  emit view->ItemDrawCallback(row, kResultState, back, fore, nullptr, flag);
  return back;
}

}  // namespace

class ResultsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aFindRunFillsTheThreeLists() {
    ThreeFileRun run;
    QCOMPARE(run.result, 2);
    ResultsWindow window(run.program.app());
    QVERIFY(window.Initialize(&run.owner, run.result, run.report));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Find and replace results"));
    QCOMPARE(window.findChild<QGroupBox*>("FraResults")->title(), QStringLiteral(" Files that matched"));

    QCOMPARE(Text(&window, "labCnt"), QStringLiteral("1 object(s)"));
    QCOMPARE(Text(&window, "labNomatchCnt"), QStringLiteral("1 object(s)"));
    QCOMPARE(Text(&window, "labErrorCnt"), QStringLiteral("1 object(s)"));
    for (const char* name : {"comResult", "comNomatch", "comError", "comViewLog", "comViewExtract"}) {
      QVERIFY2(Enabled(&window, name), name);
    }
    // The main window stays shut while the results are shown.
    QVERIFY(!OwnerGate::IsEnabled(&run.owner.window));

    struct Row {
      int list;
      QString count;
      int image;
      int colour;
      QByteArray path;
    };
    const Row rows[] = {
        {ResultsWindow::kMatched, "2", kImageMatched, kSysInfoBackground, run.matched},
        {ResultsWindow::kNoMatch, "0", kImageNoMatch, kSysWindow, run.unmatched},
        {ResultsWindow::kFailed, "error (see error log)", kImageFailed, kSysInfoBackground, run.failed},
    };
    for (const Row& row : rows) {
      VirtualListView* view = View(window, row.list);
      QCOMPARE(view->RowCount(), 1);
      const QFileInfo file(QFile::decodeName(row.path));
      QCOMPARE(view->AskText(0, kResultFilename), file.fileName());
      QCOMPARE(view->AskText(0, kResultPath), file.path());
      QCOMPARE(view->AskText(0, kResultCount), row.count);
      QCOMPARE(view->AskImage(0, kResultState), row.image);
      QCOMPARE(view->AskImage(0, kResultFilename), -1);
      QCOMPARE(RowColour(view, 0), SysColor(row.colour));
    }
    QCOMPARE(View(window, ResultsWindow::kMatched)->GetColumnName(3), QStringLiteral("Count"));
    QCOMPARE(View(window, ResultsWindow::kFailed)->GetColumnName(3), QStringLiteral("Info"));
    QCOMPARE(HeaderIcons(View(window, ResultsWindow::kMatched)), (QList<int>{-1, 0, 0, 0}));
    CaptureWindow(&window, "frmResult");
  }

  void emptyListsDisableTheirButtons() {
    TestProgram program;
    FixtureFolder folder;
    ReviewTestOwner owner(program.engine());
    folder.Write("a.txt", "alpha");
    FindAlpha(program.engine(), folder);
    ResultsWindow window(program.app());
    QVERIFY(window.Initialize(&owner, 1));
    QVERIFY(Enabled(&window, "comResult"));
    for (const char* name : {"comNomatch", "comError", "comViewLog", "comViewExtract"}) {
      QVERIFY2(!Enabled(&window, name), name);
    }
    QCOMPARE(Text(&window, "labNomatchCnt"), QStringLiteral("0 object(s)"));
    QCOMPARE(Text(&window, "labErrorSel"), QStringLiteral("0 selected"));
    // A header click on an empty list changes its header images only.
    ClickHeader(View(window, ResultsWindow::kNoMatch), kResultFilename);
    QCOMPARE(HeaderIcons(View(window, ResultsWindow::kNoMatch)), (QList<int>{-1, 2, 0, 0}));
  }

  // Shown modal by the main window's call: Enter does nothing, Esc in a
  // list closes it; the engine's result lists are emptied, the main window
  // is enabled again, and its current list no longer names the closed one.
  void closingEmptiesTheListsAndGivesTheMainWindowBack() {
    ThreeFileRun run;
    bool owner_shut = false, current_list_set = false, open_after_enter = false;
    ModalAnswerer answers;
    answers.Do("frmResult", [&](QWidget* w) {
      auto& window = *static_cast<ResultsWindow*>(w);
      owner_shut = !OwnerGate::IsEnabled(&run.owner.window);
      VirtualListView* view = View(window, ResultsWindow::kNoMatch);
      QTest::mouseClick(view->hWnd()->viewport(), Qt::LeftButton, {}, Cell(view, 0, 1));
      current_list_set = run.owner.m_list == view;
      QTest::keyClick(view->hWnd(), Qt::Key_Return);
      open_after_enter = w->isVisible();
      QTest::keyClick(view->hWnd(), Qt::Key_Escape);
    });
    ShowResultsWindow(run.program.app(), &run.owner, run.result, run.report);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(owner_shut);
    QVERIFY(current_list_set);
    QVERIFY(open_after_enter);
    QVERIFY(run.owner.m_list.isNull());
    QVERIFY(OwnerGate::IsEnabled(&run.owner.window));
    for (ListId list : {ResultList, NoMatchList, ErrorList}) {
      QCOMPARE(run.program.engine().GetCount(list, -1), 0);
    }
  }

  void eachListSavesAsAFileList_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("matched") << int(ResultsWindow::kMatched) << "comResult"
                             << "Save the list of files that matched";
    QTest::newRow("not matched") << int(ResultsWindow::kNoMatch) << "comNomatch"
                                 << "Save the list of files that did not match";
    QTest::newRow("in error") << int(ResultsWindow::kFailed) << "comError"
                              << "Save the list of files in error";
  }

  // The list's full paths, one per CR LF line, into the typed name with
  // the default extension; "WorkDir" becomes the chosen file's folder.
  void eachListSavesAsAFileList() {
    QFETCH(int, list);
    QFETCH(QString, button);
    QFETCH(QString, title);
    ThreeFileRun run;
    const QByteArray paths[] = {run.matched, run.unmatched, run.failed};
    SetRegistryValue(setting::kWorkDir, run.folder.pathBytes() + "/");
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, run.result);
    window.show();
    QDir().mkpath(run.folder.path() + "/out");
    QString dialog_title, start_folder;
    ModalAnswerer answers;
    answers.Do(kDialog, [&](QWidget* dialog) {
      dialog_title = dialog->windowTitle();
      start_folder = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
    });
    answers.Type(kDialog, "fileNameEdit", run.folder.path() + "/out/saved");
    answers.Press(kDialog, "OkButton");
    QTest::mouseClick(window.findChild<QPushButton*>(button), Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(dialog_title, title);
    QCOMPARE(start_folder, run.folder.path());
    QCOMPARE(run.folder.Read("out/saved.sfl"), paths[list] + "\r\n");
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), run.folder.pathBytes() + "/out/");
    QVERIFY(OwnerGate::IsEnabled(&window));
    QVERIFY(!run.program.app().chronometer().IsRunning());
  }

  void cancellingTheSaveWritesNothing() {
    ThreeFileRun run;
    SetRegistryValue(setting::kWorkDir, run.folder.pathBytes() + "/");
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, run.result);
    window.show();
    ModalAnswerer answers;
    answers.Type(kDialog, "fileNameEdit", run.folder.path() + "/never");
    answers.Press(kDialog, "CancelButton");
    QTest::mouseClick(window.findChild<QPushButton*>("comResult"), Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(!QFile::exists(run.folder.path() + "/never.sfl"));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), run.folder.pathBytes() + "/");
    QVERIFY(OwnerGate::IsEnabled(&window));
  }

  // A file the engine cannot create (a link into a folder that does not
  // exist) is named in an error message; the window stays usable.
  void aFailedSaveNamesTheFile() {
    ThreeFileRun run;
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, run.result);
    window.show();
    const QString target = run.folder.path() + "/dangling.sfl";
    QVERIFY(QFile::link(run.folder.path() + "/no-such-folder/list.sfl", target));
    QString message, title;
    ModalAnswerer answers;
    answers.Type(kDialog, "fileNameEdit", target).Press(kDialog, "OkButton");
    answers.Do("frmMsgBox", [&](QWidget* box) {
      message = box->findChild<QLabel*>("LabMessage")->text();
      title = box->windowTitle();
    });
    answers.Press("frmMsgBox", "ComOK");
    QTest::mouseClick(window.findChild<QPushButton*>("comResult"), Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("Error saving file"));
    QVERIFY2(message.startsWith(QStringLiteral("The file ") + target + " could not be saved !"),
             qPrintable(message));
    QVERIFY(OwnerGate::IsEnabled(&window));
  }

  // A Cancel pending when the save starts stops it at its first poll. The
  // engine writes the list to a temporary file and drops it, so the user is
  // told that the list file already there was kept whole, or that none was
  // made; a pipe is written directly and has had part of the list.
  void anInterruptedSaveSaysWhatIsLeft_data() {
    QTest::addColumn<QString>("before");  // what "partial.sfl" is: "nothing", "a file" or "a pipe"
    QTest::addColumn<QString>("left");    // the message's second line
    QTest::newRow("no file yet") << "nothing" << "no file was made.";
    QTest::newRow("an older list file") << "a file" << "the previous file was kept whole.";
    QTest::newRow("a pipe") << "a pipe" << "it received only part of the list.";
  }

  void anInterruptedSaveSaysWhatIsLeft() {
    QFETCH(QString, before);
    QFETCH(QString, left);
    TestProgram program;
    FixtureFolder folder;
    ReviewTestOwner owner(program.engine());
    for (int k = 0; k < 150; ++k) folder.Write(QStringLiteral("f%1.txt").arg(k), "gamma");
    FindAlpha(program.engine(), folder);
    const QByteArray old_list = "/old/one.txt\r\n/old/two.txt\r\n";
    const QByteArray target = folder.File("partial.sfl");
    int reader = -1;
    if (before == "a file") folder.Write("partial.sfl", old_list);
    if (before == "a pipe") {
      QCOMPARE(::mkfifo(target.constData(), 0600), 0);
      reader = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      QVERIFY(reader >= 0);
    }
    ResultsWindow window(program.app());
    window.Initialize(&owner, 0);
    window.show();
    QString message, title;
    ModalAnswerer answers;
    answers.Type(kDialog, "fileNameEdit", QFile::decodeName(target));
    answers.Do(kDialog, [&](QWidget*) { program.app().interrupt().ISet(); });
    answers.Press(kDialog, "OkButton");
    answers.Do("frmMsgBox", [&](QWidget* box) {
      message = box->findChild<QLabel*>("LabMessage")->text();
      title = box->windowTitle();
    });
    answers.Press("frmMsgBox", "ComOK");
    QTest::mouseClick(window.findChild<QPushButton*>("comNomatch"), Qt::LeftButton);
    if (reader >= 0) ::close(reader);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("Save interrupted"));
    QCOMPARE(message,
             "Saving the file " + QFile::decodeName(target) + " was interrupted:\n" + left);
    if (before == "nothing") QVERIFY(!QFile::exists(QFile::decodeName(target)));
    if (before == "a file") QCOMPARE(folder.Read("partial.sfl"), old_list);
  }

  // Each click sorts through the engine and marks the column: ascending
  // under the upward triangle, the same column again descending under the
  // downward one; another column starts ascending; the state column sorts
  // by the count and shows no triangle. Counts sort as numbers.
  void headerClicksSortWithTheirImages() {
    SortRun run;
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VirtualListView* view = View(window, ResultsWindow::kMatched);
    struct Step {
      int column;
      QStringList order;
      QList<int> icons;
    };
    const Step steps[] = {
        {kResultFilename, {"m1.txt", "m2.txt", "m3.txt"}, {-1, 2, 0, 0}},
        {kResultFilename, {"m3.txt", "m2.txt", "m1.txt"}, {-1, 1, 0, 0}},
        {kResultPath, {"m2.txt", "m3.txt", "m1.txt"}, {-1, 0, 2, 0}},
        {kResultCount, {"m1.txt", "m3.txt", "m2.txt"}, {-1, 0, 0, 2}},
        {kResultCount, {"m2.txt", "m3.txt", "m1.txt"}, {-1, 0, 0, 1}},
        {kResultState, {"m1.txt", "m3.txt", "m2.txt"}, {-1, 0, 0, 0}},
    };
    for (const Step& step : steps) {
      ClickHeader(view, step.column);
      QCOMPARE(FileNames(window, ResultsWindow::kMatched), step.order);
      QCOMPARE(HeaderIcons(view), step.icons);
    }
    CaptureWindow(&window, "frmResult_sorted");
  }

  void selectionKeysAndTheStatusPanel() {
    SortRun run;
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VirtualListView* view = View(window, ResultsWindow::kMatched);
    VirtualListWidget* list = view->hWnd();
    list->setFocus();
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers held;
      const char* selected;
    };
    const Key keys[] = {
        {Qt::Key_D, Qt::ControlModifier, "0 selected"},
        {Qt::Key_S, Qt::NoModifier, "0 selected"},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "3 selected"},
        {Qt::Key_I, Qt::ControlModifier, "0 selected"},
        {Qt::Key_S, Qt::ControlModifier, "3 selected"},
    };
    for (const Key& key : keys) {
      QTest::keyClick(list, key.key, key.held);
      QCOMPARE(Text(&window, "labSel"), QString::fromLatin1(key.selected));
    }
    QLabel* panel = window.findChild<QLabel*>("TEXT");
    // A left click on a path cell writes the row's file name; on the first
    // column it only makes the row current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(view, 1, kResultPath));
    QCOMPARE(panel->text(), view->AskText(1, kResultFilename));
    QCOMPARE(view->GetItem(), 1);
    panel->clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(view, 0, kResultState));
    QCOMPARE(panel->text(), QString());
    QCOMPARE(view->GetItem(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(panel->text(), view->AskText(1, kResultFilename));
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(panel->text(), view->AskText(1, kResultFilename));
  }

  // A right press makes the list the main window's current one and shows
  // its popup menu, the row's file named in the captions; beside the rows
  // the commands are disabled; a file in the Trash cannot be opened or
  // edited, only located.
  void thePopupMenuNamesTheRowUnderThePointer() {
    TestProgram program;
    FixtureFolder folder;
    ReviewTestOwner owner(program.engine());
    folder.Write("a.txt", "alpha");
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          "/Trash/files";
    QDir().mkpath(trash);
    QFile::remove(trash + "/t.txt");
    QFile trashed(trash + "/t.txt");
    QVERIFY(trashed.open(QIODevice::WriteOnly));
    trashed.write("alpha");
    trashed.close();
    // The folder walk never enters the Trash: a list file names the file.
    Engine& engine = program.engine();
    const QByteArray list = folder.Write("files.sfl", folder.File("a.txt") + "\r\n" +
                                                          QFile::encodeName(trash) + "/t.txt\r\n");
    engine.Clear(ScanList);
    engine.LoadFileList(list, kNoColumns);
    engine.SetState(ScanList, -1, 1);
    engine.Clear(StringPairList);
    engine.AddStringPair("alpha", "x");
    engine.SetState(StringPairList, -1, 1);
    engine.FindString(FindOptions{});
    ResultsWindow window(program.app());
    window.Initialize(&owner, 2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VirtualListView* view = View(window, ResultsWindow::kMatched);
    QCOMPARE(view->RowCount(), 2);
    const int trashed_row = view->AskText(0, kResultFilename) == "t.txt" ? 0 : 1;
    struct Press {
      QPoint at;
      QStringList captions;
      QList<bool> enabled;
    };
    const QPoint beside(20, view->hWnd()->viewport()->height() - 4);
    const Press presses[] = {
        {Cell(view, 1 - trashed_row, kResultPath), {"Open  'a.txt'", "Edit  'a.txt'", "Locate  'a.txt'"},
         {true, true, true}},
        {Cell(view, trashed_row, kResultFilename), {"Open  't.txt'", "Edit  't.txt'", "Locate  't.txt'"},
         {false, false, true}},
        {beside, {"Open", "Edit", "Locate"}, {false, false, false}},
    };
    for (const Press& press : presses) {
      owner.m_list = nullptr;
      QTest::mouseClick(view->hWnd()->viewport(), Qt::RightButton, {}, press.at);
      QCOMPARE(owner.m_list.data(), view);
      QVERIFY(owner.popup->isVisible());
      QStringList captions;
      QList<bool> enabled;
      for (QAction* action : owner.popup->actions()) {
        captions << action->text();
        enabled << action->isEnabled();
      }
      QCOMPARE(captions, press.captions);
      QCOMPARE(enabled, press.enabled);
      owner.popup->hide();
    }
    QFile::remove(trash + "/t.txt");
  }

  void theReportFileAndTheErrorLogOpenInTheEditor() {
    ThreeFileRun run;
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, run.result, run.report);
    window.show();
    QPushButton* view_report = window.findChild<QPushButton*>("comViewExtract");
    QTest::mouseClick(view_report, Qt::LeftButton);
    QCOMPARE(run.owner.launcher.started, QStringList{"true|" + QFile::decodeName(run.report)});

    QTest::mouseClick(window.findChild<QPushButton*>("comViewLog"), Qt::LeftButton);
    QCOMPARE(run.owner.log_commands, 1);
  }

  // A report file that is gone is refused before the editor is asked; an
  // editor that cannot be used or started gives the program's own message,
  // as the main window's Edit does, with the reason on its second line
  // where there is one.
  void aReportOrEditorThatCannotBeUsedIsNamed_data() {
    QTest::addColumn<QString>("report");  // "<dir>" is the fixture folder
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("startAnswer");  // what a start of the editor answers
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("a report file deleted since") << "<dir>/gone.rep" << "true %F" << true
                                                 << "Error displaying file"
                                                 << "The file <dir>/gone.rep does not exist";
    QTest::newRow("a report path that is a folder") << "<dir>/folder" << "true %F" << true
                                                    << "Error displaying file"
                                                    << "The file <dir>/folder does not exist";
    QTest::newRow("an editor that cannot be found")
        << "<dir>/run.rep" << "tenvik-no-such-editor %F" << true << "Error editing file"
        << "The file <dir>/run.rep could not be edited !\n"
           "The external editor 'tenvik-no-such-editor' could not be found.\n"
           "Please check the editor command in the options.";
    QTest::newRow("no editor set") << "<dir>/run.rep" << "" << true << "Error editing file"
                                   << "The file <dir>/run.rep could not be edited !\n"
                                      "No external editor is set.\n"
                                      "Please enter an editor command in the options, such as "
                                      "\"xdg-open %F\".";
    QTest::newRow("an editor the system cannot start")
        << "<dir>/run.rep" << "true %F" << false << "Error editing file"
        << "The file <dir>/run.rep could not be edited !";
  }

  void aReportOrEditorThatCannotBeUsedIsNamed() {
    QFETCH(QString, report);
    QFETCH(QString, editor);
    QFETCH(bool, startAnswer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    ThreeFileRun run;
    QDir().mkpath(run.folder.path() + "/folder");
    report.replace("<dir>", run.folder.path());
    message.replace("<dir>", run.folder.path());
    EditorCommand() = editor;
    run.owner.launcher.answer = startAnswer;
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, run.result, QFile::encodeName(report));
    window.show();
    QString shown_title, shown_message;
    bool error_icon = false;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      shown_title = box->windowTitle();
      shown_message = box->findChild<QLabel*>("LabMessage")->text();
      error_icon = box->findChild<QWidget*>("ImgError")->isVisible();
    });
    answers.Press("frmMsgBox", "ComOK");
    QTest::mouseClick(window.findChild<QPushButton*>("comViewExtract"), Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown_title, title);
    QCOMPARE(shown_message, message);
    QVERIFY(error_icon);
    // Only a start the system refused reached the launcher.
    QCOMPARE(run.owner.launcher.started.size(), startAnswer ? 0 : 1);
  }

  // The splitter's grip shares the height between the two panels.
  void theSplitterMovesThePanels() {
    ThreeFileRun run;
    ResultsWindow window(run.program.app());
    window.Initialize(&run.owner, run.result);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* grip = window.findChild<QWidget*>("picSplitH1");
    QWidget* upper = window.findChild<QWidget*>("FraResults");
    QWidget* lower = window.findChild<QWidget*>("fraResult2");
    const int upper_height = upper->height();
    const int lower_top = lower->y();
    const QPoint start = grip->mapTo(&window, grip->rect().center());
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window.windowHandle(), start + QPoint(0, 15));
    QTest::mouseMove(window.windowHandle(), start + QPoint(0, 30));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, start + QPoint(0, 30));
    QCOMPARE(upper->height(), upper_height + 30);
    QCOMPARE(lower->y(), lower_top + 30);
    // A larger window keeps the status bar along its bottom.
    window.resize(window.width() + 100, window.height() + 80);
    QTest::qWait(20);
    QWidget* status = window.findChild<QWidget*>("StatusBar");
    QCOMPARE(status->geometry().bottom(), window.height() - 1);
    QCOMPARE(status->width(), window.width());
    CaptureWindow(&window, "frmResult_resized");
  }
};

TENVIK_PROGRAM_TEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
