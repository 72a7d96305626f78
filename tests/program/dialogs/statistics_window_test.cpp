// frmStatistics: the engine's counts of a fixture file shown in the
// window, which is created once beside the main window and refilled in
// place; the counts written as plain digits; a long name shortened in its
// middle; Enter and Esc close it; the owner gate locks it while a run is
// inside the engine; a screen reader reaches each value by Tab and hears it
// with its caption.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "dialogs/statistics_window.h"
#include "services/windows/elided_path.h"
#include "services/windows/owner_gate.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/layout_check.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/tool_tip.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::LayoutProblems;
using tenvik::testing::TestProgram;
using tenvik::testing::ToolTipAt;

namespace {

// Finds a label by its object name, so each check follows the names the window's labels carry
// rather than their order on screen.
QString LabelText(QWidget* window, const char* name) {
  return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// The qobject_cast gives null both when no frmStatistics is loaded and when the loaded form is not
// a StatisticsWindow, so the tests read null as "closed".
StatisticsWindow* Loaded() {
  return qobject_cast<StatisticsWindow*>(IsFormLoaded("frmStatistics"));
}

// The main window's part: the engine counts, the window shows.
StatisticsWindow* CountAndShow(TestProgram& program, QWidget* main_window, const QByteArray& path) {
  const WordCounts counts = program.engine().get_word_count(path);
  // Any result other than 1 counts as a failed count: Display is not called and null comes back,
  // which aFailedCountLeavesTheWindowAlone relies on.
  if (counts.result != 1) return nullptr;
  return StatisticsWindow::Display(main_window, QString::fromUtf8(path), counts.size,
                                   counts.words, counts.lines);
}

}  // namespace

class StatisticsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test function and data row; deleting the loaded window means the next test's
  // Display creates a new one instead of refilling a leftover.
  void cleanup() {
    if (StatisticsWindow* window = Loaded()) delete window;
  }

  void countsAreWrittenAsPlainDigits_data() {
    QTest::addColumn<qint64>("chars");
    QTest::addColumn<qint64>("words");
    QTest::addColumn<qint64>("lines");
    // These are in the order the test reads the labels (lines, words, characters), not the order
    // the columns above are passed in.
    QTest::addColumn<QStringList>("shown");  // lines, words, characters
    QTest::newRow("1234 characters, 200 words, 10 lines")
        << qint64(1234) << qint64(200) << qint64(10) << QStringList{"10", "200", "1234"};
    QTest::newRow("an empty file") << qint64(0) << qint64(0) << qint64(0)
                                   << QStringList{"0", "0", "0"};
    QTest::newRow("no grouping in millions")
        << qint64(12345678) << qint64(1000000) << qint64(99999)
        << QStringList{"99999", "1000000", "12345678"};
    // 3221225472 is 3 × 2^30, past the 32-bit int limit of 2147483647, so this row fails if a
    // count is narrowed to int on its way to the label.
    QTest::newRow("a 3 GiB file") << qint64(3221225472) << qint64(1) << qint64(1)
                                  << QStringList{"1", "1", "3221225472"};
    QTest::newRow("a negative count keeps its sign")
        << qint64(-1) << qint64(-1) << qint64(-1) << QStringList{"-1", "-1", "-1"};
  }

  void countsAreWrittenAsPlainDigits() {
    QFETCH(qint64, chars);
    QFETCH(qint64, words);
    QFETCH(qint64, lines);
    QFETCH(QStringList, shown);
    // The window is filled by Initialize alone, without Display, so it is never shown; only the
    // label texts are compared.
    StatisticsWindow window;
    QVERIFY(window.Initialize(QStringLiteral("/home/user/docs/a.txt"), chars, words, lines));
    QCOMPARE(LabelText(&window, "LabFile"), QStringLiteral("/home/user/docs/a.txt"));
    QCOMPARE((QStringList{LabelText(&window, "labLinesCount"), LabelText(&window, "labWordsCount"),
                          LabelText(&window, "labCharsCount")}),
             shown);
  }

  void theEngineCountsShowInOneWindowBesideTheMainWindow() {
    TestProgram program;
    FixtureFolder folder;
    // Expected counts for this file: 13 + 2 + 9 + 2 = 26 characters with each CRLF counted as two,
    // 5 words, and 2 lines. For the second file, 10 + 2 + 5 = 17 characters, 3 words and 1 line,
    // so the unterminated "gamma" adds no line.
    const QByteArray first = folder.Write("first.txt", "one two three\r\nfour five\r\n");
    const QByteArray second = folder.Write("second.txt", "alpha beta\r\ngamma");
    QWidget main_window;
    // A real geometry is set and shown so the statistics window's placement can be compared
    // against the main window's frame.
    main_window.setGeometry(50, 100, 400, 300);
    main_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main_window));

    StatisticsWindow* window = CountAndShow(program, &main_window, first);
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(LabelText(window, "LabFile"), QString::fromUtf8(first));
    QCOMPARE(LabelText(window, "labCharsCount"), QStringLiteral("26"));
    QCOMPARE(LabelText(window, "labWordsCount"), QStringLiteral("5"));
    QCOMPARE(LabelText(window, "labLinesCount"), QStringLiteral("2"));
    // Beside the main window's right edge, 330 twips below its top.
    QCOMPARE(window->frameGeometry().left(), main_window.frameGeometry().right() + 1);
    // frameGeometry().right() is left + width − 1, so the +1 above puts the window in the first
    // pixel column past the main window's frame.
    QCOMPARE(window->frameGeometry().top(), main_window.frameGeometry().top() + TwipsToPixels(330));
    CaptureWindow(window, "statistics");

    // The window is moved by hand first; getting the same pointer back at an unchanged position
    // shows the second file refills it in place without placing it again.
    window->move(window->pos() + QPoint(30, 40));
    const QPoint moved = window->pos();
    QCOMPARE(CountAndShow(program, &main_window, second), window);
    QCOMPARE(window->pos(), moved);
    QCOMPARE(LabelText(window, "LabFile"), QString::fromUtf8(second));
    QCOMPARE(LabelText(window, "labCharsCount"), QStringLiteral("17"));
    QCOMPARE(LabelText(window, "labWordsCount"), QStringLiteral("3"));
    QCOMPARE(LabelText(window, "labLinesCount"), QStringLiteral("1"));
  }

  void aFailedCountLeavesTheWindowAlone() {
    TestProgram program;
    FixtureFolder folder;
    QWidget main_window;
    // The window is prefilled with "kept"; the count of a missing file fails, so Display is never
    // reached and the old text stays.
    StatisticsWindow::Display(&main_window, QStringLiteral("kept"), 1, 2, 3);
    QVERIFY(CountAndShow(program, &main_window, folder.File("missing.txt")) == nullptr);
    QCOMPARE(LabelText(Loaded(), "LabFile"), QStringLiteral("kept"));
  }

  // Tab goes from the file to each count in turn; each is read with its
  // caption (its name, and the caption's label relation), so a reader
  // knows which number it hears.
  void valuesAreReachedAndReadWithTheirCaptions() {
    QWidget main_window;
    StatisticsWindow* window =
        StatisticsWindow::Display(&main_window, QStringLiteral("/home/user/docs/a.txt"), 26, 5, 2);
    // The window is activated so that setFocus and the Tab presses move a real keyboard focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QStringList heard;
    QWidget* first = window->findChild<QWidget*>("LabFile");
    first->setFocus(Qt::TabFocusReason);
    // The loop stops after five stops, when focus is lost, or when Tab wraps back to LabFile. Four
    // expected entries mean a chain with an extra stop fails the compare.
    for (QWidget* focus = first; heard.size() < 5; focus = QApplication::focusWidget()) {
      if (focus == nullptr || (heard.size() > 0 && focus == first)) break;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(focus);
      QStringList labels;
      // Each Label relation pairs a caption's interface with the relation kind; the caption names
      // are joined in parentheses after the value's own name.
      for (const auto& [label, relation] : iface->relations(QAccessible::Label)) labels << label->text(QAccessible::Name);
      heard << iface->text(QAccessible::Name) + (labels.isEmpty() ? QString() : " (" + labels.join(", ") + ")");
      QTest::keyClick(focus, Qt::Key_Tab);
      // This runs after the first Tab, so the capture shows the focus mark on the widget that
      // follows LabFile.
      if (heard.size() == 1) CaptureWindow(window, "statistics_focus");  // the focus mark
    }
    QCOMPARE(heard, (QStringList{"File: /home/user/docs/a.txt", "Number of lines: 2 (Number of lines)",
                                 "Number of words: 5 (Number of words)",
                                 "Number of characters: 26 (Number of characters)"}));
    // Refilled for the next file, it is read anew.
    StatisticsWindow::Display(&main_window, QStringLiteral("/home/user/docs/b.txt"), 7, 1, 1);
    // After the second Display refilled the window, the character count's accessible name carries
    // the new value 7.
    QCOMPARE(QAccessible::queryAccessibleInterface(window->findChild<QWidget*>("labCharsCount"))
                 ->text(QAccessible::Name),
             QStringLiteral("Number of characters: 7"));
  }

  void enterAndEscapeClose_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    // Qt::Key_Enter is the keypad's key code, distinct from Key_Return, so both are checked.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }

  void enterAndEscapeClose() {
    QFETCH(int, key);
    QWidget main_window;
    StatisticsWindow* window = StatisticsWindow::Display(&main_window, QStringLiteral("f"), 1, 1, 1);
    QTest::keyClick(window, Qt::Key(key));
    QTRY_VERIFY(Loaded() == nullptr);
  }

  void lockedWhileARunIsInsideTheEngine() {
    QWidget main_window;
    StatisticsWindow* window = StatisticsWindow::Display(&main_window, QStringLiteral("f"), 1, 1, 1);
    // While locked, fraBack is disabled, and both Escape and close() leave the window loaded and
    // visible. processEvents lets any queued close run before the check.
    OwnerGate::LockToolWindows(true);
    QVERIFY(!window->findChild<QWidget*>("fraBack")->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    QCoreApplication::processEvents();
    QVERIFY(Loaded() == window);
    QVERIFY(window->isVisible());
    OwnerGate::LockToolWindows(false);
    QVERIFY(window->findChild<QWidget*>("fraBack")->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(Loaded() == nullptr);
  }

  void theNameFollowsTheWidthAndTheCountsKeepTheirPlace() {
    StatisticsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* name = window.findChild<QLabel*>("LabFile");
    auto* count = window.findChild<QLabel*>("labCharsCount");
    const QRect name_before = name->geometry();
    const QRect count_before = count->geometry();
    // The window grows by 40 × 30; the name label takes all 40 px of width while the count's
    // rectangle stays put.
    window.resize(window.width() + 40, window.height() + 30);
    QTRY_COMPARE(name->width(), name_before.width() + 40);
    QCOMPARE(count->geometry(), count_before);
    // Never smaller than at set-up.
    const QSize initial = window.minimumSize();
    window.resize(initial.width() - 50, initial.height() - 20);
    QCOMPARE(window.size(), initial);
  }

  // A name longer than the label (a deep folder) is shortened in its middle
  // with the file name kept, and shows whole under the pointer.
  void aLongNameKeepsItsFileNameInView() {
    // The folder chain is long enough to exceed the label's width, forcing the middle of the path
    // to be elided.
    const QString path = QStringLiteral(
        "/home/user/projects/reports/2024/quarterly/regional/north/summary of the year.txt");
    StatisticsWindow window;
    QVERIFY(window.Initialize(path, 1, 1, 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(LayoutProblems(&window).isEmpty(), qPrintable(LayoutProblems(&window).join("; ")));
    auto* name = window.findChild<PathLabel*>("LabFile");
    QVERIFY(name != nullptr);
    // text() keeps the full path while ShownText() is the shortened form; the endsWith check
    // proves the file name survives the shortening.
    QCOMPARE(name->text(), path);
    QVERIFY2(name->ShownText().endsWith("/summary of the year.txt"), qPrintable(name->ShownText()));
    QCOMPARE(ToolTipAt(name, name->rect().center()), path);
    CaptureWindow(&window, "statistics, a long name");
  }
};

// The test class is declared with Q_OBJECT inside this .cpp, so its generated moc file is included
// after it.
TENVIK_PROGRAM_TEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
