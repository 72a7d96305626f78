// frmMsgBox as the user meets it: laid out from its text, answered through
// its named buttons and by Esc, and its geometry from the twip formulas.
#include "services/messages/message_box.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "services/errors/error_object.h"
#include "services/errors/report_error.h"
#include "services/messages/display_message.h"
#include "services/messages/message_layout.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;

namespace {

// These are the object names of the six answer buttons. The geometry test looks each one up and
// keeps only those that are visible.
const char* kButtonNames[] = {"ComYes", "ComNo", "ComYesAll", "ComNoAll", "ComOK", "ComCancel"};

// Builds a request with a fixed title and the question icon. The tests give choice a text whenever
// they expect ChkOption to be shown or ticked.
MessageRequest Request(int buttons, const QString& message = QStringLiteral("Short message"),
                       const QString& choice = {}) {
  MessageRequest request;
  request.message = message;
  request.title = QStringLiteral("A title");
  request.icon = kIconQuestion;
  request.buttons = buttons;
  request.choice = choice;
  return request;
}

}  // namespace

class MessageBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Every size here is in twips. The width is the larger of text + 1200 and buttons × 1200 + 360.
  // For example, text 1000 with three buttons gives max(2200, 3960) = 3960, and six buttons give
  // 7560. Several buttons start at 190 and sit 1200 apart. A single button is centred at (width −
  // 1180) / 2: 1010 for a width of 3200, 510 for 2200.
  void layout_data() {
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("lefts");
    QTest::newRow("OK only, text 2000 wide") << 2000 << 195 << 1 << false << 3200 << 1170
                                             << QList<int>{1010};
    QTest::newRow("three buttons wider than the text")
        << 1000 << 195 << 3 << false << 3960 << 1170 << QList<int>{190, 1390, 2590};
    QTest::newRow("one short line with an option") << 1000 << 195 << 1 << true << 2200 << 1485
                                                   << QList<int>{510};
    // The height is 1170 while the text is at most 255 high. Above that it grows by the excess:
    // 600 gives 1170 + 345 = 1515.
    QTest::newRow("a text of 255 twips is one line high")
        << 1000 << 255 << 2 << false << 2760 << 1170 << QList<int>{190, 1390};
    QTest::newRow("a taller text grows the box") << 1000 << 600 << 2 << false << 2760 << 1515
                                                 << QList<int>{190, 1390};
    // The option adds 315 (1485), and a box without buttons is 315 lower (855). In the six-button
    // row the option and the button widths act together.
    QTest::newRow("a notice has no buttons and is 315 lower")
        << 1000 << 195 << 0 << false << 2200 << 855 << QList<int>{};
    QTest::newRow("six buttons") << 500 << 195 << 6 << true << 7560 << 1485
                                 << QList<int>{190, 1390, 2590, 3790, 4990, 6190};
  }

  // The lefts are copied into a QList so they can be compared whatever container the layout uses.
  // notice must be set exactly when there are no buttons.
  void layout() {
    QFETCH(int, textWidth);
    QFETCH(int, textHeight);
    QFETCH(int, buttons);
    QFETCH(bool, option);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, lefts);
    const MessageLayout l = LayOutMessage(textWidth, textHeight, buttons, option);
    QCOMPARE(l.width, width);
    QCOMPARE(l.height, height);
    QCOMPARE(QList<int>(l.buttonLefts.begin(), l.buttonLefts.end()), lefts);
    QCOMPARE(l.notice, buttons == 0);
  }

  void theBoxIsLaidOutInPixelsFromItsTwips() {
    // Every pixel value below assumes 96 dpi, which is 15 twips a pixel: 1200 → 80, 1485 → 99, 555
    // → 37.
    QCOMPARE(ScreenDpi(), 96.0);
    ModalAnswerer answers;
    QRect box_rect;
    QMap<QString, QRect> buttons;
    bool option_shown = false;
    // The action runs while the box is on screen, before the Cancel press. Buttons that are not
    // shown are skipped, so only the three requested ones are recorded.
    answers.Do("frmMsgBox", [&](QWidget* box) {
      box_rect = box->geometry();
      for (const char* name : kButtonNames) {
        auto* button = box->findChild<QPushButton*>(name);
        if (button->isVisible()) buttons[name] = button->geometry();
      }
      option_shown = box->findChild<QCheckBox*>("ChkOption")->isVisible();
      CaptureWindow(box, "msgbox_yes_no_cancel_option");
    });
    answers.Press("frmMsgBox", "ComCancel");
    const int answer = DisplayMessage(Request(kAnswerCancel | kAnswerYes | kAnswerNo,
                                              QStringLiteral("Replace in every file ?"),
                                              QStringLiteral("Do not ask again")));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    // The answer is that of the pressed button, not of the focus or the option.
    QCOMPARE(answer, int(kAnswerCancel));
    QVERIFY(option_shown);
    // QMap sorts its keys by name, so this order is alphabetical, not left to right.
    QCOMPARE(buttons.keys(), (QStringList{"ComCancel", "ComNo", "ComYes"}));
    // Yes, No, Cancel from left to right, 1200 twips (80 pixels) apart.
    QCOMPARE(buttons["ComNo"].left() - buttons["ComYes"].left(), 80);
    QCOMPARE(buttons["ComCancel"].left() - buttons["ComNo"].left(), 80);
    QCOMPARE(buttons["ComYes"].size(), QSize(72, 21));
    // With the option and a one-line text: 1485 twips high; buttons 555 from the bottom.
    QCOMPARE(box_rect.height(), 99);
    QCOMPARE(buttons["ComYes"].top(), 99 - 37);
  }

  // Answers are bit values, as the rows show. Yes is 1, No 2, No to all 8 and OK 16. A ticked
  // option adds 64, so Yes with the option gives 65. Clearing the option again leaves No at a
  // plain 2.
  void answers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << (kAnswerYes | kAnswerNo) << QString() << false << false << "ComYes" << 1;
    QTest::newRow("No to all") << (kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll)
                               << QString() << false << false << "ComNoAll" << 8;
    QTest::newRow("Yes with the option ticked") << (kAnswerYes | kAnswerNo) << "Remember" << true
                                                << false << "ComYes" << 65;
    QTest::newRow("option ticked then cleared, No") << (kAnswerYes | kAnswerNo) << "Remember"
                                                    << true << true << "ComNo" << 2;
    QTest::newRow("Ok") << int(kAnswerOk) << QString() << false << false << "ComOK" << 16;
  }

  // Check and Press are registered in this order, so the option is set before the button closes
  // the box.
  void answers() {
    QFETCH(int, buttons);
    QFETCH(QString, choice);
    QFETCH(bool, tick);
    QFETCH(bool, untick);
    QFETCH(QString, press);
    QFETCH(int, answer);
    ModalAnswerer answerer;
    if (tick) answerer.Check("frmMsgBox", "ChkOption", true);
    if (untick) answerer.Check("frmMsgBox", "ChkOption", false);
    answerer.Press("frmMsgBox", press);
    QCOMPARE(DisplayMessage(Request(buttons, QStringLiteral("Go on ?"), choice)), answer);
    QVERIFY2(answerer.Done(), qPrintable(answerer.Failure()));
  }

  // Two boxes are shown one after the other. The second Do and Press are registered only after the
  // first box has returned, so they act on the second box. focusWidget can be null, which is why
  // both reads check it.
  void theFocusGoesToTheNamedButtonWhenItIsShown() {
    ModalAnswerer answers;
    QString focused_no, focused_hidden_ok;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      focused_no = box->focusWidget() ? box->focusWidget()->objectName() : QString();
    });
    answers.Press("frmMsgBox", "ComNo");
    MessageRequest request = Request(kAnswerYes | kAnswerNo);
    request.focus = kAnswerNo;
    DisplayMessage(request);

    answers.Do("frmMsgBox", [&](QWidget* box) {
      focused_hidden_ok = box->focusWidget() ? box->focusWidget()->objectName() : QString();
    });
    answers.Press("frmMsgBox", "ComYes");
    // Only a negative is asserted here; where the focus lands instead is left open.
    request.focus = kAnswerOk;  // OK is not shown: the focus does not move to it
    DisplayMessage(request);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(focused_no, QStringLiteral("ComNo"));
    QVERIFY(focused_hidden_ok != QStringLiteral("ComOK"));
  }

  // Esc closes every box, as it closes the other windows: with the answer
  // of its Cancel button; in the program's questions without one (Yes and
  // No: reset the options, replace without undo, open Undo now, the file
  // that may not be text), with No, the answer that changes nothing; else
  // with its only button. A notice closes as its timer would.
  void escapeClosesTheBox_data() {
    // request.focus is Yes in every row, so these answers show that Esc does not press the focused
    // button. A ticked option still adds kAnswerOption to the Esc answer.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK alone") << int(kAnswerOk) << false << int(kAnswerOk);
    QTest::newRow("OK and Cancel") << (kAnswerOk | kAnswerCancel) << false << int(kAnswerCancel);
    QTest::newRow("Yes, No and Cancel")
        << (kAnswerYes | kAnswerNo | kAnswerCancel) << false << int(kAnswerCancel);
    QTest::newRow("Yes and No") << (kAnswerYes | kAnswerNo) << false << int(kAnswerNo);
    QTest::newRow("Yes and No, the option ticked")
        << (kAnswerYes | kAnswerNo) << true << (kAnswerNo | kAnswerOption);
    QTest::newRow("Yes, No, Yes to all, No to all")
        << (kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll) << false << int(kAnswerNo);
    QTest::newRow("Yes to all and No to all")
        << (kAnswerYesToAll | kAnswerNoToAll) << false << int(kAnswerNoToAll);
    QTest::newRow("a notice") << 0 << false << int(kAnswerNotice);
  }

  void escapeClosesTheBox() {
    QFETCH(int, buttons);
    QFETCH(bool, option);
    QFETCH(int, answer);
    ModalAnswerer answers;
    if (option) answers.Check("frmMsgBox", "ChkOption", true);
    answers.Do("frmMsgBox", [](QWidget* box) {
      // A notice may have no focused widget, so the key then goes to the box itself.
      QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Escape);
    });
    MessageRequest request = Request(buttons, QStringLiteral("Go on ?"), option ? "Remember" : "");
    request.focus = kAnswerYes;
    QCOMPARE(DisplayMessage(request), answer);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
  }

  // The box the error object shows when the error log cannot be written
  // is the toolkit's own: Esc closes it too.
  void escapeClosesTheErrorLogFailureBox() {
    FixtureFolder folder;
    // A folder in the log file's place makes writing the log fail, and that failure is what brings
    // up the ErrorObjectFailure window.
    QVERIFY(QDir().mkpath(folder.path() + "/Error.log"));  // a folder where the log should be
    ErrorObject error;
    error.LogDir = folder.path();
    error.LogFile = "Error.log";
    error.LogToFileFlag = true;
    ModalAnswerer answers;
    answers.Do("ErrorObjectFailure", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    ReportErrorOn(&error, "a failure", "", "modA", "One", false);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    // After Esc, no visible window of that name may remain.
    QVERIFY(ModalAnswerer::VisibleWindow("ErrorObjectFailure") == nullptr);
  }

  void enterPressesTheFocusedButton() {
    ModalAnswerer answers;
    answers.Do("frmMsgBox",
               [](QWidget* box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); });
    MessageRequest request = Request(kAnswerYes | kAnswerNo);
    request.focus = kAnswerYes;
    QCOMPARE(DisplayMessage(request), int(kAnswerYes));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
  }

  // The timer starts with a 1000 ms interval, and the action shortens it. A single default tick
  // already takes a second, so the elapsed check under 1000 ms holds only if the shortened
  // interval closed the box.
  void aNoticeWithoutButtonsClosesItselfAfterFiveTicks() {
    ModalAnswerer answers;
    int ticks_left = -1;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      CaptureWindow(box, "msgbox_notice");
      auto* timer = box->findChild<QTimer*>("TmrHide");
      QCOMPARE(timer->interval(), 1000);
      timer->setInterval(5);  // the hide timer's seam: five short ticks
      ticks_left = 5;
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(DisplayMessage(Request(0, QStringLiteral("Done."))), int(kAnswerNotice));
    QVERIFY(answers.Done());
    // ticks_left only shows that the action ran.
    QCOMPARE(ticks_left, 5);
    QVERIFY(clock.elapsed() < 1000);
  }

  // The window box (Alt+F4) answers as Esc does: a question closed so is
  // declined, never taken for a Yes by a caller that goes on unless told
  // No (the replace without undo). A box whose Esc has no answer closes
  // with none.
  void theWindowBoxAnswersAsEsc_data() {
    // This reuses every Esc row and adds one. Yes with Yes to all has neither Cancel nor No, and
    // more than one button, so closing it answers 0.
    escapeClosesTheBox_data();
    QTest::newRow("Yes and Yes to all: no answer") << (kAnswerYes | kAnswerYesToAll) << false << 0;
  }

  void theWindowBoxAnswersAsEsc() {
    QFETCH(int, buttons);
    QFETCH(bool, option);
    QFETCH(int, answer);
    ModalAnswerer answers;
    if (option) answers.Check("frmMsgBox", "ChkOption", true);
    // close() stands for the window box (Alt+F4), just as the Esc test sends a key.
    answers.Do("frmMsgBox", [](QWidget* box) { box->close(); });
    MessageRequest request = Request(buttons, QStringLiteral("Go on ?"), option ? "Remember" : "");
    request.focus = kAnswerYes;
    QCOMPARE(DisplayMessage(request), answer);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
  }

  // The lookup with the upper-case name succeeds while the box is shown, so IsFormLoaded matches
  // names regardless of case. Once DisplayMessage has returned, nothing is found under the name.
  void theBoxIsLoadedUnderItsNameOnlyWhileItIsShown() {
    ModalAnswerer answers;
    QWidget* found = nullptr;
    answers.Do("frmMsgBox", [&](QWidget*) { found = IsFormLoaded("FRMMSGBOX"); });
    answers.Press("frmMsgBox", "ComOK");
    DisplayMessage(Request(kAnswerOk));
    QVERIFY(found != nullptr);
    QCOMPARE(IsFormLoaded("frmMsgBox"), nullptr);
  }

  void captures() {
    // Pictures of several button sets, for looking at the box (TENVIK_CAPTURE_DIR).
    const struct {
      const char* name;
      int buttons;
      int icon;
      const char* message;
      const char* choice;
    } boxes[] = {
        {"msgbox_ok_error", kAnswerOk, kIconError,
         "The 'Arial' Font could not be found on your system !\r\n\r\nMervo Find and Replace "
         "might not display Text and Labels correctly\r\nif this font is not installed",
         ""},
        {"msgbox_four_question", kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll,
         kIconQuestion,
         "The file report.bin is suspected not to be a plain text file\r\nAre you sure you still "
         "want to select that file ?\r\n",
         ""},
        {"msgbox_all_six_warning", 63, kIconWarning, "Six buttons and an option", "Apply to all"},
        {"msgbox_ok_cancel_info", kAnswerOk | kAnswerCancel, kIconInformation, "Information",
         ""},
        {"msgbox_ok_logo", kAnswerOk, kIconLogo, "Mervo Find and Replace", ""},
    };
    // Both actions go to the same box in order: first the capture, then the close. The title is
    // set to the capture name, so each picture shows which set it is.
    for (const auto& b : boxes) {
      ModalAnswerer answers;
      answers.Do("frmMsgBox", [&](QWidget* box) { CaptureWindow(box, b.name); });
      answers.Do("frmMsgBox", [](QWidget* box) { box->close(); });
      MessageRequest request = Request(b.buttons, QString::fromUtf8(b.message),
                                       QString::fromUtf8(b.choice));
      request.icon = b.icon;
      request.title = QString::fromUtf8(b.name);
      DisplayMessage(request);
      QVERIFY(answers.Done());
    }
  }
};

// Supplies main for this test class. The .moc include is needed for the Q_OBJECT class defined in
// this file.
TENVIK_PROGRAM_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
