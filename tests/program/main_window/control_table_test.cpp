// The tables the main window's tabs are made from: each row's control is
// made in its container and kept in a member of its own kind. A row that
// does not fit is named, and reported as an error, in every build (the
// Makefile's builds compile no assertions in).
#include <QTest>
#include <QWidget>
#include <vector>

#include "main_window/control_table.h"
#include "services/errors/report_error.h"
#include "support/program_test_main.h"

using namespace tenvik::program;

Q_DECLARE_METATYPE(std::vector<tenvik::program::ControlRow>)

class ControlTableTest : public QObject {
  Q_OBJECT

 private slots:
  void theTabsTablesFitWhole_data() {
    QTest::addColumn<std::vector<ControlRow>>("rows");
    QTest::newRow("Select Files") << SelectFilesControls();
    QTest::newRow("Find and Replace") << FindReplaceControls();
  }

  void theTabsTablesFitWhole() {
    QFETCH(std::vector<ControlRow>, rows);
    QWidget page;
    MainControls controls;
    QCOMPARE(BuildControls(&page, rows, controls), QStringList());
    for (const ControlRow& row : rows) {
      QWidget* kept = std::visit([&](auto member) -> QWidget* { return controls.*member; }, row.member);
      QVERIFY2(kept != nullptr && kept->objectName() == QLatin1String(row.spec.name), row.spec.name);
      QVERIFY2(kept->window() == &page, row.spec.name);
    }
  }

  void aRowThatDoesNotFitIsNamed_data() {
    using C = MainControls;
    using enum ControlKind;
    QTest::addColumn<std::vector<ControlRow>>("rows");
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("a label kept as a button")
        << std::vector<ControlRow>{{kLabel, &C::comGo, nullptr, {"comGo", {0, 0, 600, 300}}, "Go"}}
        << QStringList{"comGo: its member keeps another kind of control than a QLabel"};
    QTest::newRow("a frame kept as a check box")
        << std::vector<ControlRow>{{kFrame, &C::chkRecurse, nullptr, {"chkRecurse", {0, 0, 600, 300}}}}
        << QStringList{"chkRecurse: its member keeps another kind of control than a QGroupBox"};
    QTest::newRow("in a container made later")
        << std::vector<ControlRow>{
               {kButton, &C::comGo, "fraSearch", {"comGo", {0, 0, 600, 300}}, "Go"},
               {kFrame, &C::fraSearch, nullptr, {"fraSearch", {0, 0, 3000, 900}}}}
        << QStringList{"comGo: its container fraSearch is not made by an earlier row"};
  }

  void aRowThatDoesNotFitIsNamed() {
    QFETCH(std::vector<ControlRow>, rows);
    QFETCH(QStringList, faults);
    QWidget page;
    MainControls controls;
    QCOMPARE(BuildControls(&page, rows, controls), faults);
    // The error report has it too, in a build without assertions as well.
    QCOMPARE(ProgramErrors().last().message, faults.last());
    // Every control still stands in the window, none on its own.
    for (QWidget* made : page.findChildren<QWidget*>()) QCOMPARE(made->window(), &page);
  }
};

TENVIK_PROGRAM_TEST_MAIN(ControlTableTest)
#include "control_table_test.moc"
