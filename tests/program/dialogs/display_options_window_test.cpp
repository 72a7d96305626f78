// frmDisplayOptions: the boxes follow the column flags, every click
// changes the window's copy at once and every way of closing hands the
// copy back; the file name and path boxes stay ticked and disabled; fewer
// than ten flags are refused.
#include <QCheckBox>
#include <QTest>

#include "dialogs/display_options_window.h"
#include "services/engine/engine.h"
#include "services/windows/window_registry.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

// Paired by index with kOptionalColumns: box i shows flag kOptionalColumns[i], so "ChkViewSize" at
// index 5 follows flag 8. Flags 0, 2 and 3 have no entry here; 2 and 3 belong to the name and path
// boxes, which stay ticked and disabled.
const char* kOptionalBoxes[] = {"chkViewIcon", "ChkViewType", "ChkViewCTime", "ChkViewATime",
                                "ChkViewMTime", "ChkViewSize", "ChkViewAtt"};
const int kOptionalColumns[] = {1, 4, 5, 6, 7, 8, 9};

// Reads the first ten characters as digits, so "1011000000" gives 1, 0, 1, 1 and then six zeros;
// the caller must pass at least ten digit characters.
ColumnFlags Flags(const char* ten) {
  ColumnFlags flags{};
  for (int i = 0; i < 10; ++i) flags[i] = static_cast<uint8_t>(ten[i] - '0');
  return flags;
}

// Joins the flags into one digit string, so a failed QCOMPARE prints every flag at once.
QString Text(const ColumnFlags& flags) {
  QString text;
  for (uint8_t f : flags) text += QString::number(f);
  return text;
}

}  // namespace

class DisplayOptionsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theBoxesShowTheFlags_data() {
    QTest::addColumn<QString>("flags");
    QTest::newRow("every column on") << "1111111111";
    QTest::newRow("only state, name and path") << "1011000000";
    // Flags 2 and 3 are cleared here, yet the name and path boxes must still show ticked.
    QTest::newRow("name and path off still show ticked") << "1100101010";
  }

  void theBoxesShowTheFlags() {
    QFETCH(QString, flags);
    const ColumnFlags in = Flags(qPrintable(flags));
    DisplayOptionsWindow window;
    QVERIFY(window.Initialize(in));
    for (const char* name : {"ChkViewFilename", "ChkViewPath"}) {
      auto* box = window.findChild<QCheckBox*>(name);
      QVERIFY(box->isChecked());
      QVERIFY(!box->isEnabled());
    }
    for (int i = 0; i < 7; ++i) {
      auto* box = window.findChild<QCheckBox*>(kOptionalBoxes[i]);
      QVERIFY(box->isEnabled());
      QCOMPARE(box->isChecked(), in[kOptionalColumns[i]] == 1);
    }
    // Seeding out from in lets the comparison below hold for a flag that Terminate leaves as it
    // was, such as the file name flag.
    ColumnFlags out = in;
    QVERIFY(window.Terminate(out));
    // The file name flag comes back as it went in; the path always as 1.
    ColumnFlags expected = in;
    // For the row "1100101010" this expects "1101101010": the path flag turns to 1 and the file
    // name flag stays 0.
    expected[3] = 1;
    QCOMPARE(Text(out), Text(expected));
  }

  void everyWayOfClosingKeepsTheChanges_data() {
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("Done") << "comDone";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Escape does not cancel") << "Escape";
    QTest::newRow("the close box") << "close";
  }

  void everyWayOfClosingKeepsTheChanges() {
    QFETCH(QString, closeBy);
    QWidget main_window;
    // Starting from all ones, unticking Size (flag 8) and CTime (flag 5) must give "1111101101"
    // below, whichever way the window closes.
    ColumnFlags flags = Flags("1111111111");
    ModalAnswerer answers;
    answers.Check("frmDisplayOptions", "ChkViewSize", false);
    answers.Check("frmDisplayOptions", "ChkViewCTime", false);
    // The answers act while Edit runs, so they are set up before it; Enter and Escape are sent to
    // a check box inside the window.
    answers.Do("frmDisplayOptions", [&](QWidget* window) {
      CaptureWindow(window, "display_options");
      if (closeBy == "comDone") window->findChild<QAbstractButton*>("comDone")->click();
      else if (closeBy == "close") window->close();
      else QTest::keyClick(window->findChild<QWidget*>("ChkViewAtt"),
                           closeBy == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    QVERIFY(DisplayOptionsWindow::Edit(&main_window, flags));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(Text(flags), QStringLiteral("1111101101"));
    // Polls until the window is no longer registered as loaded.
    QTRY_VERIFY(IsFormLoaded("frmDisplayOptions") == nullptr);
  }

  void fewerThanTenFlagsAreRefused() {
    TestProgram program;
    // Clears the log, so the checks below see only what the refused Edit wrote.
    TestProgram::RemoveErrorLog();
    QWidget main_window;
    std::array<uint8_t, 9> short_flags{1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Nothing is shown (an unexpected window would trip the watchdog).
    QVERIFY(!DisplayOptionsWindow::Edit(&main_window, short_flags));
    QVERIFY(TestProgram::ErrorLogText().contains("frmDisplayOptions"));
    QVERIFY(TestProgram::ErrorLogText().contains("Initialize"));

    DisplayOptionsWindow window;
    QVERIFY(window.Initialize(Flags("1111111111")));
    // A zeroed array of nine shows afterwards that the refused Terminate wrote none of it.
    std::array<uint8_t, 9> untouched{};
    QVERIFY(!window.Terminate(untouched));
    QCOMPARE(untouched, (std::array<uint8_t, 9>{}));
  }
};

TENVIK_PROGRAM_TEST_MAIN(DisplayOptionsWindowTest)
#include "display_options_window_test.moc"
