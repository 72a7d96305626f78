// frmFind over a fixture folder listed by the real engine: "Find" stepping
// through the matching rows, "Count All" and "Select Match" as tables of
// texts, columns and options, the messages read in frmMsgBox, the shared
// history, the choices of "Search in", and the window shut and locked
// while a command is inside the engine.
#include "dialogs/find_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "engine_call_probe.h"
#include "file_list_window.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::EngineCallProbe;
using tenvik::testing::FileListWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

// Sorted by name; "needle" stands in rows 1 to 3, as a whole word in 1 and
// 3, in lower case in 1 and 2.
const QStringList kNames = {"a-plain.txt", "b-needle.txt", "c-needles.txt", "d-Needle.txt",
                            "e-plain.log"};

// Each message is the box's title and text joined by ": ", as Outcome builds them, so the part
// before the first colon is the window title.
const QString kNotFound = "Search Result: The specified string could not be found !";
const QString kAllFound = "Search Result: All the occurrences have been found !";
const QString kNoText = "Invalid String to Find: A String to find must be provided";

// FoundIn(2) gives the message ending "found in 2 List items", the one shown for two matching
// rows.
QString FoundIn(int count) {
  return QStringLiteral(
             "String Search Result: The specified string has been found in %1 List items")
      .arg(count);
}

// The loaded frmFind window, or null when none is registered.
FindWindow* Loaded() { return qobject_cast<FindWindow*>(IsFormLoaded("frmFind")); }

QComboBox* TextBox(QWidget* window) { return window->findChild<QComboBox*>("TxtFind"); }

// The texts of CboSearchIn in order; each item's data is a column number, which SetSearch looks
// up.
QStringList Choices(QWidget* window) {
  auto* combo = window->findChild<QComboBox*>("CboSearchIn");
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

QStringList DropDown(QWidget* window) {
  QStringList items;
  for (int i = 0; i < TextBox(window)->count(); ++i) items << TextBox(window)->itemText(i);
  return items;
}

// Picks the column by item data, so `column` must be among the window's choices; otherwise
// findData gives -1 and no choice is current.
void SetSearch(QWidget* window, const QString& text, int column, bool whole_word, bool match_case) {
  TextBox(window)->setEditText(text);
  auto* search_in = window->findChild<QComboBox*>("CboSearchIn");
  search_in->setCurrentIndex(search_in->findData(column));
  window->findChild<QCheckBox*>("ChkWholeWord")->setChecked(whole_word);
  window->findChild<QCheckBox*>("ChkMatchCase")->setChecked(match_case);
}

}  // namespace

class FindWindowTest : public QObject {
  Q_OBJECT

  TestProgram program_;
  // Its files are written and listed by Relist; its last path component appears in every row's
  // path.
  FixtureFolder folder_;
  // Created once in initTestCase and shared by every test as the window that owns the list and its
  // view.
  std::unique_ptr<FileListWindow> main_;

  Engine& engine() { return program_.engine(); }

  // Opens with every column shown; when a frmFind is already loaded, that window comes back
  // instead of a new one.
  FindWindow* Open() {
    return FindWindow::Open(main_.get(), &main_->view(), FileListWindow::AllColumns());
  }

  // Runs `action` and tells what followed: the message it showed ("title:
  // text", answered with OK) or the list's current row ("row N").
  QString Outcome(const std::function<void()>& action) {
    // Stays empty unless a frmMsgBox came. The answerer, kept to the inner block, closes that box
    // with OK after taking its title, its text and a capture.
    QString seen;
    {
      ModalAnswerer answers;
      answers.Do("frmMsgBox", [&](QWidget* box) {
        seen = box->windowTitle() + ": " + box->findChild<QLabel*>("LabMessage")->text();
        CaptureWindow(box, "frmFind_message");
      });
      answers.Press("frmMsgBox", "ComOK");
      action();
    }
    // With no message the outcome is the view's current row, for example "row 3" after a Find that
    // stopped on d-Needle.txt.
    return seen.isEmpty() ? QStringLiteral("row %1").arg(main_->view().GetItem()) : seen;
  }

  QString Press(QWidget* window, const char* button) {
    return Outcome([&] { window->findChild<QPushButton*>(button)->click(); });
  }

  // Rewrites and relists the five files, then makes row 0 current, so each test starts from the
  // same rows and the same current row.
  void Relist() {
    QCOMPARE(main_->List(folder_, kNames), int(kNames.size()));
    main_->view().SetActiveItem(0);
  }

 private slots:
  // Runs once before all tests; init and cleanup run around each one.
  void initTestCase() {
    main_ = std::make_unique<FileListWindow>(engine(), FolderList);
    main_->show();
    Relist();
  }

  void init() {
    FindStrings().clear();
    Relist();
  }

  void cleanup() {
    // A window left loaded is unloaded and waited for, so the next Open builds a fresh one.
    if (FindWindow* window = Loaded()) window->Unload();
    QTRY_VERIFY(Loaded() == nullptr);
  }

  // Each press of "Find" shows the next matching row below the last one;
  // after the last, "All the occurrences have been found !", then the top again.
  void findStepsThroughTheMatchingRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QStringList>("outcomes");
    // Whole word leaves out c-needles.txt (row 2). Each Find goes to the next matching row after
    // the last one; after the last comes the message, then the first row again.
    QTest::newRow("whole word: rows 1 and 3") << "needle" << int(TV_COL_FILENAME) << true << false
                                              << QStringList{"row 1", "row 3", kAllFound, "row 1"};
    QTest::newRow("anywhere, any case")
        << "needle" << int(TV_COL_FILENAME) << false << false
        << QStringList{"row 1", "row 2", "row 3", kAllFound, "row 1"};
    // Match case with "Needle" leaves only d-Needle.txt, so the message follows at once.
    QTest::newRow("match case") << "Needle" << int(TV_COL_FILENAME) << false << true
                                << QStringList{"row 3", kAllFound, "row 3"};
    QTest::newRow("the last row matches") << ".log" << int(TV_COL_FILENAME) << false << false
                                          << QStringList{"row 4", kAllFound, "row 4"};
    // With no match, each press gives the not-found message, never the all-found one.
    QTest::newRow("nothing matches")
        << "zzz" << int(TV_COL_FILENAME) << false << false << QStringList{kNotFound, kNotFound};
    QTest::newRow("a text of 4000 characters")
        << QString(4000, 'n') << int(TV_COL_FILENAME) << false << false << QStringList{kNotFound};
    // The folder's last path component stands in every row's path, so Find visits rows 0, 1 and 2
    // in turn.
    QTest::newRow("the path column") << folder_.path().section('/', -1) << int(TV_COL_PATH) << false
                                     << false << QStringList{"row 0", "row 1", "row 2"};
  }

  void findStepsThroughTheMatchingRows() {
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, outcomes);
    FindWindow* window = Open();
    QVERIFY(window != nullptr);
    SetSearch(window, text, column, wholeWord, matchCase);
    QStringList seen;
    // One press of Find for each expected outcome.
    for (int i = 0; i < outcomes.size(); ++i) seen << Press(window, "ComFind");
    QCOMPARE(seen, outcomes);
    // Stepping changes the current row only, never the selection.
    QCOMPARE(main_->SelectedRows(), QList<int>{});
  }

  void enterInTheTextBoxFindsAndAnEmptyTextIsRefused() {
    FindWindow* window = Open();
    // The window must be active for the focus and the Enter key below to reach the text box.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    SetSearch(window, "needle", TV_COL_FILENAME, true, false);
    TextBox(window)->setFocus();
    auto enter = [&] { QTest::keyClick(TextBox(window), Qt::Key_Return); };
    // The focus stays in the box through the commands and their messages.
    QCOMPARE(Outcome(enter), QStringLiteral("row 1"));
    QCOMPARE(Outcome(enter), QStringLiteral("row 3"));
    QCOMPARE(Outcome(enter), kAllFound);
    QCOMPARE(Outcome(enter), QStringLiteral("row 1"));
    // Select Match between the Enter presses leaves Find's position alone: the next Enter goes on
    // from row 1 to row 3.
    QCOMPARE(Press(window, "ComSelectMatch"), FoundIn(2));
    QCOMPARE(Outcome(enter), QStringLiteral("row 3"));
    // An empty text disables the three commands and both options, but not Done or the column
    // choice; Enter then shows the missing-text message.
    TextBox(window)->setEditText(QString());
    for (const char* name :
         {"ComCount", "ComSelectMatch", "ComFind", "ChkWholeWord", "ChkMatchCase"}) {
      QVERIFY2(!window->findChild<QWidget*>(name)->isEnabled(), name);
    }
    QVERIFY(window->findChild<QWidget*>("comDone")->isEnabled());
    QVERIFY(window->findChild<QWidget*>("CboSearchIn")->isEnabled());
    QCOMPARE(Outcome(enter), kNoText);
    // The repeated searches of the same text left it in the history once, and the empty text added
    // nothing.
    QCOMPARE(FindStrings(), QStringList{"needle"});
  }

  // A text typed while the focus stays in the box searches on from where
  // the last "Find" stopped; leaving the box with a changed text (a click
  // on "Find") starts at the top.
  void aChangedTextStartsAtTheTopOnlyOnceTheFocusLeaves() {
    FindWindow* window = Open();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    SetSearch(window, "needle", TV_COL_FILENAME, false, false);
    TextBox(window)->setFocus(Qt::TabFocusReason);
    auto enter = [&] { QTest::keyClick(TextBox(window), Qt::Key_Return); };
    QCOMPARE(Outcome(enter), QStringLiteral("row 1"));
    QCOMPARE(Outcome(enter), QStringLiteral("row 2"));
    // The text is changed while the focus stays in the box. The search goes on after row 2 and,
    // with case ignored, finds d-Needle.txt at row 3.
    TextBox(window)->setEditText("Needle");
    QCOMPARE(Outcome(enter), QStringLiteral("row 3"));
    auto* find = window->findChild<QPushButton*>("ComFind");
    // Press uses click() instead; here the mouse click is what leaves the box, so the changed text
    // restarts at row 1.
    QCOMPARE(Outcome([&] { QTest::mouseClick(find, Qt::LeftButton); }), QStringLiteral("row 1"));
  }

  // The position is clamped against the list as it is now.
  void rowsRemovedSinceTheLastFindStartItAtTheTop() {
    FindWindow* window = Open();
    SetSearch(window, "needle", TV_COL_FILENAME, false, false);
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 1"));
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 2"));
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 3"));
    // After the find on row 3, the position is one past it: 4.
    QCOMPARE(window->SearchPosition(), 4);
    // Row 4 goes before row 3, so index 3 still names d-Needle.txt when it is removed; three rows
    // remain and position 4 lies beyond them.
    engine().DeleteItem(FolderList, 4);
    engine().DeleteItem(FolderList, 3);
    // The view gets the new count of three, to match the engine.
    main_->view().SetCount(3);
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 1"));
  }

  void changingTheColumnOrAnOptionStartsAtTheTop() {
    FindWindow* window = Open();
    SetSearch(window, "needle", TV_COL_FILENAME, false, false);
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 1"));
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 2"));
    window->findChild<QCheckBox*>("ChkMatchCase")->setChecked(true);
    // Ticking Match Case resets the position to 0, so the next Find starts at the top, and
    // "needle" in lower case finds row 1 again.
    QCOMPARE(window->SearchPosition(), 0);
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 1"));
    // Index 1 is the Path choice when every column is shown; choosing a new column resets the
    // position as well.
    window->findChild<QComboBox*>("CboSearchIn")->setCurrentIndex(1);
    QCOMPARE(window->SearchPosition(), 0);
  }

  void countAndSelectMatch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("anywhere, any case")
        << "needle" << int(TV_COL_FILENAME) << false << false << QList<int>{1, 2, 3};
    // Lower-case "needle" with case matched finds b-needle.txt and c-needles.txt.
    QTest::newRow("match case") << "needle" << int(TV_COL_FILENAME) << false << true
                                << QList<int>{1, 2};
    QTest::newRow("whole word") << "needle" << int(TV_COL_FILENAME) << true << false
                                << QList<int>{1, 3};
    QTest::newRow("whole word, match case")
        << "needle" << int(TV_COL_FILENAME) << true << true << QList<int>{1};
    QTest::newRow("the path column") << folder_.path().section('/', -1) << int(TV_COL_PATH) << false
                                     << false << QList<int>{0, 1, 2, 3, 4};
    // Each file holds its own name, so the sizes are 11, 12, 13, 12 and 11 bytes; the text the
    // engine gives for row 2 (13 bytes) is the only size that matches.
    QTest::newRow("the size as the list shows it")
        << QString::fromUtf8(engine().GetSize(FolderList, 2)) << int(TV_COL_SIZE) << false << false
        << QList<int>{2};
    QTest::newRow("nothing matches")
        << "zzz" << int(TV_COL_FILENAME) << false << false << QList<int>{};
  }

  void countAndSelectMatch() {
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QList<int>, rows);
    // Count All and Select Match show the same message for a given text.
    const QString message = rows.isEmpty() ? kNotFound : FoundIn(rows.size());
    // Rows 0 and 4 start selected: Count All must keep them, and Select Match must replace them
    // with exactly the matching rows.
    main_->Select({0, 4});
    FindWindow* window = Open();
    SetSearch(window, text, column, wholeWord, matchCase);
    // Only Select Match asks the owning window for a selection-size refresh, and it asks exactly
    // once.
    const int refreshes = main_->refreshes;

    QCOMPARE(Press(window, "ComCount"), message);
    QCOMPARE(main_->SelectedRows(), (QList<int>{0, 4}));  // counting selects nothing
    QCOMPARE(main_->refreshes, refreshes);

    QCOMPARE(Press(window, "ComSelectMatch"), message);
    QCOMPARE(main_->SelectedRows(), rows);  // exactly the matching rows
    QCOMPARE(main_->selectedLabel->text(), QStringLiteral("%1 selected").arg(rows.size()));
    QCOMPARE(main_->refreshes, refreshes + 1);
  }

  void anEmptyListFindsNothing() {
    FindWindow* window = Open();
    SetSearch(window, "needle", TV_COL_FILENAME, false, false);
    // All three commands must report not found on a list with no rows.
    engine().Clear(FolderList);
    main_->view().SetCount(0);
    QCOMPARE(Press(window, "ComFind"), kNotFound);
    QCOMPARE(Press(window, "ComCount"), kNotFound);
    QCOMPARE(Press(window, "ComSelectMatch"), kNotFound);
  }

  // While the engine walks the list, this window, the tool windows and the
  // window that shows the list are shut and no list asks the engine; all
  // of it is open again when the command has ended.
  void aCommandShutsTheWindowsUntilItEnds_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Find") << "ComFind";
    QTest::newRow("Count All") << "ComCount";
    QTest::newRow("Select Match") << "ComSelectMatch";
  }

  void aCommandShutsTheWindowsUntilItEnds() {
    QFETCH(QString, button);
    FindWindow* window = Open();
    SetSearch(window, "needle", TV_COL_FILENAME, false, false);
    {
      // For the length of its block, the probe replaces the progress display. At each engine
      // report it checks that the pressed button is disabled, the tool windows are locked, the
      // owning window is shut and list painting from the engine is suspended.
      EngineCallProbe probe(program_.app(), [&] {
        return !window->findChild<QWidget*>(button)->isEnabled() &&
               OwnerGate::ToolWindowsLocked() && !OwnerGate::IsEnabled(main_.get()) &&
               VirtualListView::EnginePaintingSuspended();
      });
      Press(window, qPrintable(button));
      // HeldThroughout also needs at least one report, so a command that never reported fails as
      // well.
      QVERIFY2(probe.HeldThroughout(),
               qPrintable(QStringLiteral("%1 of %2 reports").arg(probe.held).arg(probe.reports)));
    }
    // Leaving the block restores the application's monitor. After the command everything is open
    // again and no override cursor is left set.
    QVERIFY(OwnerGate::IsEnabled(window));
    QVERIFY(OwnerGate::IsEnabled(main_.get()));
    QVERIFY(!OwnerGate::ToolWindowsLocked());
    QVERIFY(!VirtualListView::EnginePaintingSuspended());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(window->findChild<QWidget*>(button)->isEnabled());
  }

  void lockedWhileARunIsInsideTheEngine() {
    FindWindow* window = Open();
    SetSearch(window, "needle", TV_COL_FILENAME, false, false);
    // Locking the tool windows disables Find and the text box, and while the lock lasts neither
    // Escape nor close() hides the window; once unlocked, Find runs from the top.
    OwnerGate::LockToolWindows(true);
    QVERIFY(!window->findChild<QWidget*>("ComFind")->isEnabled());
    QVERIFY(!TextBox(window)->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    QVERIFY(window->isVisible());
    OwnerGate::LockToolWindows(false);
    QVERIFY(window->findChild<QWidget*>("ComFind")->isEnabled());
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 1"));
  }

  void theHistoryIsSharedNewestFirstAndExact() {
    FindWindow* window = Open();
    // Searching needle, plain, needle and Needle through Count All stores needle, plain, Needle:
    // exact repeats are dropped, a different case is kept, and the drop-down lists them newest
    // first.
    for (const char* text : {"needle", "plain", "needle", "Needle"}) {
      SetSearch(window, text, TV_COL_FILENAME, false, false);
      Press(window, "ComCount");
    }
    QCOMPARE(FindStrings(), (QStringList{"needle", "plain", "Needle"}));
    QCOMPARE(DropDown(window), (QStringList{"Needle", "plain", "needle"}));
    window->findChild<QPushButton*>("comDone")->click();
    QTRY_VERIFY(Loaded() == nullptr);
    // A reopened window shows the newest entry in its box.
    window = Open();
    QCOMPARE(TextBox(window)->currentText(), QStringLiteral("Needle"));
    QCOMPARE(DropDown(window), (QStringList{"Needle", "plain", "needle"}));
  }

  // Done and Esc unload; a new window starts at the top with both boxes clear.
  void reopeningStartsAfresh_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Done") << false;
    QTest::newRow("Esc") << true;
  }

  void reopeningStartsAfresh() {
    QFETCH(bool, byEscape);
    FindWindow* window = Open();
    SetSearch(window, "needle", TV_COL_FILENAME, true, true);
    // This Find puts "needle" in the history, so the reopened window's box shows it while the
    // position and both options start fresh.
    QCOMPARE(Press(window, "ComFind"), QStringLiteral("row 1"));
    if (byEscape) {
      QTest::keyClick(TextBox(window), Qt::Key_Escape);
    } else {
      window->findChild<QPushButton*>("comDone")->click();
    }
    QTRY_VERIFY(Loaded() == nullptr);
    window = Open();
    QCOMPARE(window->SearchPosition(), 0);
    QVERIFY(!window->findChild<QCheckBox*>("ChkWholeWord")->isChecked());
    QVERIFY(!window->findChild<QCheckBox*>("ChkMatchCase")->isChecked());
    QCOMPARE(TextBox(window)->currentText(), QStringLiteral("needle"));
  }

  void theChoicesFollowTheShownColumns_data() {
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QStringList>("choices");
    // Flags 0 and 1 never add a choice; flags 2 to 9 each add one, in column order. For example,
    // only flags 2 and 3 give Filename and Path.
    QTest::newRow("every column") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                                  << QStringList{"Filename",      "Path",          "Type",
                                                 "Creation time", "Accessed time", "Modified time",
                                                 "Size",          "Attributes"};
    QTest::newRow("the columns always shown")
        << QList<int>{0, 2, 3} << QStringList{"Filename", "Path"};
    QTest::newRow("size and attributes")
        << QList<int>{0, 1, 2, 3, 8, 9} << QStringList{"Filename", "Path", "Size", "Attributes"};
  }

  void theChoicesFollowTheShownColumns() {
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, choices);
    ColumnFlags flags{};
    for (int column : shown) flags[column] = 1;
    // The flags are zeroed and only the listed columns are set before the window is opened with
    // them.
    FindWindow* window = FindWindow::Open(main_.get(), &main_->view(), flags);
    QVERIFY(window != nullptr);
    QCOMPARE(Choices(window), choices);
    // The first choice is current, and the title names the view, here "file list".
    QCOMPARE(window->findChild<QComboBox*>("CboSearchIn")->currentIndex(), 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("Find in file list"));
    QCOMPARE(window->m_list(), &main_->view());
    // A second "Find" takes the loaded window.
    QCOMPARE(Open(), window);
    if (choices.size() == 8) {  // seen with its longest choice
      TextBox(window)->setEditText("needle");
      window->findChild<QComboBox*>("CboSearchIn")
          ->setCurrentIndex(choices.indexOf("Modified time"));
      CaptureWindow(window, "frmFind");
    }
  }

  void initializeRefusesAMissingListOrShortFlags() {
    FindWindow window;
    // A missing view is refused and the title stays "Find"; Open with no view answers null.
    QVERIFY(!window.Initialize(nullptr, FileListWindow::AllColumns()));
    QCOMPARE(window.windowTitle(), QStringLiteral("Find"));
    QVERIFY(FindWindow::Open(main_.get(), nullptr, FileListWindow::AllColumns()) == nullptr);
    TestProgram::RemoveErrorLog();
    // Nine flags, one short of ten, are refused: the error log names frmFind and no list is kept.
    const uint8_t short_flags[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    QVERIFY(!window.Initialize(&main_->view(), short_flags));
    QVERIFY(window.m_list() == nullptr);
    QVERIFY(TestProgram::ErrorLogText().contains("frmFind"));
    // A search text handed over fills the box.
    QVERIFY(window.Initialize(&main_->view(), FileListWindow::AllColumns(), "given"));
    QCOMPARE(TextBox(&window)->currentText(), QStringLiteral("given"));
  }
};

TENVIK_PROGRAM_TEST_MAIN(FindWindowTest)
#include "find_window_test.moc"
