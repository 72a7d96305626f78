// The string-pair panel as a user meets it: pairs typed and added, clicked,
// updated, ticked, sorted, removed, with the counts and the buttons that
// follow them.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "main_window/tab_control.h"
#include "services/application.h"
#include "services/views/image_list.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/view_points.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

struct PairPanel {
  MainWindowFixture w;
  PairPanel() { w->ui.SSTab->SetTab(1); }
  VirtualListView* view() { return w->VL_String; }
  Engine& engine() { return w.app().engine(); }
  void Add(const QString& find, const QString& replace) {
    w->ui.txtStringFind->setText(find);
    w->ui.txtStringReplace->setText(replace);
    QTest::mouseClick(w->ui.comStringAdd, Qt::LeftButton);
  }
  QString Row(int row) { return view()->AskText(row, 1) + "|" + view()->AskText(row, 2); }
  QStringList Rows() {
    QStringList rows;
    for (int row = 0; row < view()->RowCount(); ++row) rows << Row(row);
    return rows;
  }
  QString Boxes() { return w->ui.txtStringFind->text() + "|" + w->ui.txtStringReplace->text(); }
  int State(int row) { return engine().GetState(StringPairList, row); }
  QString Counts() { return w->ui.LabStringCnt->text() + ", " + w->ui.LabStringSel->text(); }
};

}  // namespace

class StringPairPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }
  void cleanup() { QCOMPARE(TestProgram::ErrorLogText(), QByteArray()); }

  // Add appends an unticked pair (the same texts twice give two pairs);
  // the run buttons wait for a ticked pair; a click on a pair loads it and
  // Update overwrites it in place, keeping its tick.
  void addClickAndUpdate() {
    PairPanel p;
    QVERIFY(!p.w->ui.comStringAdd->isEnabled());
    p.w->ui.txtStringReplace->setText("omega");
    QVERIFY(!p.w->ui.comStringAdd->isEnabled());  // a replacement alone adds nothing
    p.Add("alpha", "omega");
    p.Add("alpha", "omega");
    p.Add("beta", "");
    QCOMPARE(p.Rows(), (QStringList{"alpha|omega", "alpha|omega", "beta|"}));
    QCOMPARE(p.Counts(), QString("3 object(s), 0 selected"));
    for (QPushButton* run : {p.w->ui.comStringFind, p.w->ui.comStringReport,
                             p.w->ui.comStringReplace, p.w->ui.comStringRemSel}) {
      QVERIFY(!run->isEnabled());
    }
    QVERIFY(!p.w->MenuItem("M_File_Export_String")->isEnabled());

    ClickCell(p.view(), CheckBox(p.view(), 1));
    QCOMPARE(p.State(1), 1);
    QCOMPARE(p.Boxes(), QString("|"));  // a tick leaves the boxes empty
    QVERIFY(!p.w->ui.comStringAdd->isEnabled());
    QVERIFY(p.w->ui.comStringReplace->isEnabled());
    QVERIFY(p.w->MenuItem("M_File_Export_String")->isEnabled());

    ClickCell(p.view(), Cell(p.view(), 1, 2));
    QCOMPARE(p.Boxes(), QString("alpha|omega"));
    p.w->ui.txtStringFind->setText("gamma");
    QTest::mouseClick(p.w->ui.comStringUpdate, Qt::LeftButton);
    QCOMPARE(p.Rows(), (QStringList{"alpha|omega", "gamma|omega", "beta|"}));
    QCOMPARE(p.State(1), 1);
    QCOMPARE(p.Counts(), QString("3 object(s), 1 selected"));
    CaptureWindow(&p.w.window(), "frmMain_string_pairs");
  }

  // A right click empties the boxes and makes the pair active without
  // loading it; the keys that move the row load the pair they reach,
  // Left and Right load nothing; Space ticks the active pair.
  void mouseAndKeys() {
    PairPanel p;
    p.Add("one", "1");
    p.Add("two", "2");
    p.Add("three", "3");
    ClickCell(p.view(), Cell(p.view(), 0, 1));
    QCOMPARE(p.Boxes(), QString("one|1"));
    ClickCell(p.view(), Cell(p.view(), 1, 1), Qt::RightButton);
    QCOMPARE(p.Boxes(), QString("|"));
    QCOMPARE(p.view()->GetItem(), 1);
    QWidget* list = p.view()->hWnd();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(p.Boxes(), QString("three|3"));
    p.w->ui.txtStringFind->clear();
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(p.Boxes(), QString("|3"));
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(p.Boxes(), QString("one|1"));
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(p.State(0), 1);
    QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(p.Counts(), QString("3 object(s), 2 selected"));
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(p.Counts(), QString("3 object(s), 3 selected"));
    QVERIFY(!p.w->ui.comStringSelAll->isEnabled());
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(p.Counts(), QString("3 object(s), 0 selected"));
  }

  // Select All, Invert All, Deselect All and Remove work under the
  // progress display and give the window back; Remove deletes every
  // ticked pair without asking.
  void bulkCommands() {
    PairPanel p;
    for (const char* find : {"a", "b", "c"}) p.Add(find, "x");
    QTest::mouseClick(p.w->ui.comStringSelAll, Qt::LeftButton);
    QCOMPARE(p.Counts(), QString("3 object(s), 3 selected"));
    ClickCell(p.view(), CheckBox(p.view(), 1));
    QTest::mouseClick(p.w->ui.comStringInvAll, Qt::LeftButton);
    QCOMPARE(p.Counts(), QString("3 object(s), 1 selected"));
    QTest::mouseClick(p.w->ui.comStringRemSel, Qt::LeftButton);
    QCOMPARE(p.Rows(), (QStringList{"a|x", "c|x"}));
    QTest::mouseClick(p.w->ui.comStringSelAll, Qt::LeftButton);
    QTest::mouseClick(p.w->ui.comStringDesAll, Qt::LeftButton);
    QCOMPARE(p.Counts(), QString("2 object(s), 0 selected"));
    QTest::mouseClick(p.w->ui.comStringSelAll, Qt::LeftButton);
    QTest::mouseClick(p.w->ui.comStringRemSel, Qt::LeftButton);
    QCOMPARE(p.Counts(), QString("0 object(s), 0 selected"));
    for (QPushButton* button : {p.w->ui.comStringInvAll, p.w->ui.comStringDesAll,
                                p.w->ui.comStringRemSel, p.w->ui.comStringFind}) {
      QVERIFY(!button->isEnabled());
    }
    QVERIFY(p.w->centralWidget()->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void sortingByTheHeaders_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("marks");
    const int none = -1, unsorted = kHeaderUnsorted, up = kHeaderAscending,
              down = kHeaderDescending;
    QTest::newRow("find, once") << QList<int>{1} << QStringList{"a|3", "b|1", "c|2"}
                                << QList<int>{none, up, unsorted};
    QTest::newRow("find, twice") << QList<int>{1, 1} << QStringList{"c|2", "b|1", "a|3"}
                                 << QList<int>{none, down, unsorted};
    QTest::newRow("find, three times") << QList<int>{1, 1, 1} << QStringList{"a|3", "b|1", "c|2"}
                                       << QList<int>{none, up, unsorted};
    QTest::newRow("then the replacement") << QList<int>{1, 1, 2}
                                          << QStringList{"b|1", "c|2", "a|3"}
                                          << QList<int>{none, unsorted, up};
    // Pairs of one state keep no promised order: only the ticked one's place counts.
    QTest::newRow("the state column") << QList<int>{1, 0} << QStringList{"b|1"}
                                      << QList<int>{none, unsorted, unsorted};
  }

  // Ascending first, then turns; another column starts ascending again;
  // the state column sorts unticked pairs first and shows no mark.
  void sortingByTheHeaders() {
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, marks);
    PairPanel p;
    p.Add("b", "1");
    p.Add("c", "2");
    p.Add("a", "3");
    ClickCell(p.view(), CheckBox(p.view(), 0));  // "b" ticked
    for (int column : clicks) ClickHeader(p.view(), column);
    if (rows.size() == 1) {
      QCOMPARE(p.Rows().last(), rows.first());
    } else {
      QCOMPARE(p.Rows(), rows);
    }
    QCOMPARE(HeaderIcons(p.view()), marks);
  }

  // Moving into a box selects its whole text; focus handed back to it (by
  // the character table) keeps the caret.
  void movingIntoABoxSelectsItsText() {
    PairPanel p;
    p.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.w.window()));
    QLineEdit* replace = p.w->ui.txtStringReplace;
    replace->setText("omega");
    replace->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    QCOMPARE(replace->selectedText(), QString("omega"));
    replace->setCursorPosition(2);
    p.w->ui.txtStringFind->setFocus(Qt::TabFocusReason);
    replace->setFocus(Qt::OtherFocusReason);
    QTest::qWait(20);
    QCOMPARE(replace->selectedText(), QString());
  }

  // Update with no active pair says so; cells show a pair without its
  // outer blanks, the boxes with them; a pair longer than 1023 characters
  // comes back whole and Update keeps it whole.
  void updateWithoutActivePairAndLongTexts() {
    PairPanel p;
    p.w->ui.txtStringFind->setText("x");
    QString title;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget* box) { title = box->windowTitle(); });
    answers.Press("frmMsgBox", "ComOK");
    p.w->comStringUpdate_Click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QString("No active item"));

    p.Add("  padded ", " both ");
    QCOMPARE(p.Row(0), QString("padded|both"));
    ClickCell(p.view(), Cell(p.view(), 0, 1));
    QCOMPARE(p.Boxes(), QString("  padded | both "));

    const QString long_find = QString("f").repeated(3000);
    p.Add(long_find, "r");
    ClickCell(p.view(), Cell(p.view(), 1, 1));
    QCOMPARE(p.w->ui.txtStringFind->text(), long_find);
    p.w->ui.txtStringReplace->setText("s");
    QTest::mouseClick(p.w->ui.comStringUpdate, Qt::LeftButton);
    QCOMPARE(p.engine().GetFindString(1), long_find.toUtf8());
    QCOMPARE(p.engine().GetReplaceString(1), QByteArray("s"));
  }
};

TENVIK_PROGRAM_TEST_MAIN(StringPairPanelTest)
#include "string_pair_panel_test.moc"
