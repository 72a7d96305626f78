// frmFindString: the fields the main window reads after each way of
// closing, the enabling rule, the shared history (newest first, exact
// texts once, no empty text) and the selection of the text on focus.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/find_string_window.h"
#include "services/general/program_values.h"
#include "services/general/string_history.h"
#include "services/windows/window_registry.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::ModalAnswerer;

namespace {

// The shared find history, which each FindStringWindow reads and which a searched text joins; init
// empties it before every test.
QStringList History() { return FindStrings(); }

// The drop-down items of TxtFind, in the order the dialog shows them.
QStringList DropDown(QWidget* dialog) {
  auto* combo = dialog->findChild<QComboBox*>("TxtFind");
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

}  // namespace

class FindStringWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { FindStrings().clear(); }

  void theFieldsAfterEachWayOfClosing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("word");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<QString>("string");
    QTest::addColumn<int>("mWord");
    QTest::addColumn<int>("mCase");
    // Columns: what is typed and ticked, how the window closes, then the expected m_string, m_word
    // and m_case. Cancel, Escape and the close box return an empty text and zeros, whatever was
    // ticked.
    QTest::newRow("Find, whole word only") << "needle" << true << false << "comDone" << "needle"
                                           << 1 << 0;
    QTest::newRow("Find, match case only") << "Needle" << false << true << "comDone" << "Needle"
                                           << 0 << 1;
    QTest::newRow("Enter in the text box runs Find") << "a b" << true << true << "Enter" << "a b"
                                                     << 1 << 1;
    QTest::newRow("Cancel after ticking both") << "needle" << true << true << "comCancel" << ""
                                               << 0 << 0;
    QTest::newRow("Escape") << "needle" << true << true << "Escape" << "" << 0 << 0;
    QTest::newRow("the close box") << "needle" << true << false << "close" << "" << 0 << 0;
    // 4000 characters come back whole, so the text is not cut to a length.
    QTest::newRow("a text of 4000 characters") << QString(4000, 'x') << false << false << "comDone"
                                               << QString(4000, 'x') << 0 << 0;
  }

  void theFieldsAfterEachWayOfClosing() {
    QFETCH(QString, text);
    QFETCH(bool, word);
    QFETCH(bool, matchCase);
    QFETCH(QString, closeBy);
    QFETCH(QString, string);
    QFETCH(int, mWord);
    QFETCH(int, mCase);
    QWidget main_window;
    ModalAnswerer answers;
    answers.Type("frmFindString", "TxtFind", text);
    answers.Check("frmFindString", "ChkWholeWord", word);
    answers.Check("frmFindString", "ChkMatchCase", matchCase);
    answers.Do("frmFindString", [&](QWidget* dialog) {
      CaptureWindow(dialog, "find_string");
      // For these two rows closeBy holds the button's object name.
      if (closeBy == "comDone" || closeBy == "comCancel") {
        dialog->findChild<QPushButton*>(closeBy)->click();
      } else if (closeBy == "close") {
        dialog->close();
      } else {
        // The focus is put in the text box first, because Enter there is what runs Find.
        auto* box = dialog->findChild<QComboBox*>("TxtFind");
        box->setFocus();
        QTest::keyClick(box, closeBy == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
      }
    });
    // Ask returns only once the dialog has closed, after the answers above have run.
    const FindStringWindow::Answer answer = FindStringWindow::Ask(&main_window);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(answer.m_string, string);
    QCOMPARE(answer.m_word, mWord);
    QCOMPARE(answer.m_case, mCase);
    // Only a text that was searched joins the history.
    QCOMPARE(History(), string.isEmpty() ? QStringList() : QStringList{string});
    // Polls until the dialog is no longer registered as loaded.
    QTRY_VERIFY(IsFormLoaded("frmFindString") == nullptr);
  }

  // Done is disabled for an empty text, yet Enter in the box still closes the dialog: Ask returns
  // an empty text and "kept" stays the only history entry.
  void enterWithAnEmptyTextHidesWithNothingToSearchAndAddsNothing() {
    QWidget main_window;
    AddToStringList(FindStrings(), QStringLiteral("kept"));
    ModalAnswerer answers;
    answers.Type("frmFindString", "TxtFind", QString());
    answers.Do("frmFindString", [](QWidget* dialog) {
      QVERIFY(!dialog->findChild<QPushButton*>("comDone")->isEnabled());
      auto* box = dialog->findChild<QComboBox*>("TxtFind");
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Return);
    });
    const FindStringWindow::Answer answer = FindStringWindow::Ask(&main_window);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(answer.m_string, QString());
    QCOMPARE(History(), QStringList{"kept"});
  }

  void withAnEmptyHistoryOnlyCancelIsUsable() {
    FindStringWindow dialog;
    // A dialog built directly with an empty history has an empty box, so every control but Cancel
    // starts disabled; typing "x" enables Done and the check boxes.
    QCOMPARE(dialog.findChild<QComboBox*>("TxtFind")->currentText(), QString());
    QVERIFY(!dialog.findChild<QPushButton*>("comDone")->isEnabled());
    QVERIFY(!dialog.findChild<QCheckBox*>("ChkWholeWord")->isEnabled());
    QVERIFY(!dialog.findChild<QCheckBox*>("ChkMatchCase")->isEnabled());
    QVERIFY(dialog.findChild<QPushButton*>("comCancel")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>("comDone")->autoDefault());
    QVERIFY(!dialog.findChild<QPushButton*>("comCancel")->autoDefault());
    dialog.findChild<QComboBox*>("TxtFind")->setEditText("x");
    QVERIFY(dialog.findChild<QPushButton*>("comDone")->isEnabled());
    QVERIFY(dialog.findChild<QCheckBox*>("ChkWholeWord")->isEnabled());
  }

  void theHistoryListsNewestFirstAndTheNewestFillsTheBox() {
    // The history keeps the order texts were added in, without exact repeats: A, B, A, b stores A,
    // B, b (the second A is dropped, lower-case b is distinct). The drop-down shows them reversed
    // as b, B, A, with the newest in the box.
    for (const char* text : {"A", "B", "A", "b"}) AddToStringList(FindStrings(), text);
    FindStringWindow dialog;
    QCOMPARE(DropDown(&dialog), (QStringList{"b", "B", "A"}));
    auto* box = dialog.findChild<QComboBox*>("TxtFind");
    QCOMPARE(box->currentText(), QStringLiteral("b"));
    // The dialog must be shown for the focus changes below to take effect.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    box->setEditText("needle");
    // Moving the focus away and back gives the box a fresh focus-in, which must select its whole
    // text.
    dialog.findChild<QWidget*>("comCancel")->setFocus();
    box->setFocus();
    QCOMPARE(box->lineEdit()->selectedText(), QStringLiteral("needle"));
  }

  void aSearchedTextStandsInTheNextDialog() {
    QWidget main_window;
    // A new answerer for each round, since each Ask shows a new dialog; "first" and then "second"
    // are searched.
    for (const char* text : {"first", "second"}) {
      ModalAnswerer answers;
      answers.Type("frmFindString", "TxtFind", text);
      answers.Press("frmFindString", "comDone");
      FindStringWindow::Ask(&main_window);
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    }
    FindStringWindow dialog;
    QCOMPARE(DropDown(&dialog), (QStringList{"second", "first"}));
    // The history carries the texts only; the whole-word box starts clear.
    QVERIFY(!dialog.findChild<QCheckBox*>("ChkWholeWord")->isChecked());
  }
};

TENVIK_PROGRAM_TEST_MAIN(FindStringWindowTest)
#include "find_string_window_test.moc"
