// frmControl: the texts of the table, More/Less with the screen edge, a
// click inserting the row's keyword into the owner's text box (at the
// caret or over the selection), nothing for other controls, the underline
// while the button is down, Enter and Esc, and the owner gate's lock; the
// characters reached by the keyboard (Tab, then the arrow keys over the
// grid), read by a screen reader as what they are, and put in by Enter,
// Space or the reader's press as a click does.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "dialogs/character_table_window.h"
#include "services/windows/owner_gate.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;

namespace {

// A stand-in owner with the kinds of controls the main window has.
struct Owner {
  // Declared before the widgets below so it exists when they take it as their parent; as their Qt
  // parent it also deletes them when the Owner goes out of scope.
  QWidget window;
  QLineEdit* line = new QLineEdit(&window);
  QPlainTextEdit* block = new QPlainTextEdit(&window);
  QCheckBox* check = new QCheckBox(QStringLiteral("Use ^ chars"), &window);
  QComboBox* combo = new QComboBox(&window);

  Owner() {
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(block),
                       static_cast<QWidget*>(check), static_cast<QWidget*>(combo)}) {
      layout->addWidget(w);
    }
    // Editable, so the combo holds a text field of its own; aControlThatIsNoTextBoxReceivesNothing
    // then shows that even this field gets no keyword.
    combo->setEditable(true);
    window.setGeometry(20, 20, 300, 300);
    // Shown so its controls can take the focus, and so the close tests can check that the owner
    // outlives the table.
    window.show();
  }
};

// The table currently registered as frmControl, or null when none is loaded; qobject_cast also
// gives null if the registered form is of another type.
CharacterTableWindow* Loaded() {
  return qobject_cast<CharacterTableWindow*>(IsFormLoaded("frmControl"));
}

// Clicks near the label's top-left corner, a point that lies inside even a narrow cell.
void ClickCell(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3)); }

// The code of the character that has the focus; -1 for anything else.
int FocusedCode(CharacterTableWindow* table) {
  // Scans the keyword label of every code from 0 to kCodes-1. When the focus is on the More
  // button, on the owner or nowhere, the loop finds no match and the result is -1.
  QWidget* focus = QApplication::focusWidget();
  for (int code = 0; code < CharacterTableWindow::kCodes; ++code) {
    if (focus != nullptr && focus == table->labKeyword(code)) return code;
  }
  return -1;
}

// Splits on single blanks, skipping empty parts, so "" presses nothing. Each token is parsed as a
// key sequence such as "Shift+Tab" and sent to the focused window, so it reaches whichever widget
// holds the focus.
void PressKeys(const QString& keys) {
  for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    QTest::keySequence(QGuiApplication::focusWindow(), QKeySequence(key));
  }
}

}  // namespace

class CharacterTableWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test. Deleting the table left loaded keeps Display in the next test from
  // handing back the same instance with its width and position.
  void cleanup() {
    if (CharacterTableWindow* table = Loaded()) delete table;
  }

  // For codes below 32 the keyword is ^ followed by the character 64 places up: 13+64=77 gives
  // "^M", and 28+64=92 gives "^\". From 32 on, the keyword is the character itself, 127 included,
  // and there is no description label. Hex is always two upper-case digits.
  void theTableTexts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("description");  // "-": no description label
    QTest::newRow("0") << 0 << "0" << "00" << "^@" << "Null";
    QTest::newRow("9") << 9 << "9" << "09" << "^I" << "Horizontal tab";
    QTest::newRow("13") << 13 << "13" << "0D" << "^M" << "Carriage Return";
    QTest::newRow("15") << 15 << "15" << "0F" << "^O" << "Shift in";
    QTest::newRow("17") << 17 << "17" << "11" << "^Q" << "Device control character 1";
    QTest::newRow("28") << 28 << "28" << "1C" << "^\\" << "File separator";
    QTest::newRow("31") << 31 << "31" << "1F" << "^_" << "Unit separator";
    QTest::newRow("32") << 32 << "32" << "20" << " " << "-";
    QTest::newRow("65") << 65 << "65" << "41" << "A" << "-";
    QTest::newRow("127") << 127 << "127" << "7F" << QString(QChar(127)) << "-";
  }

  void theTableTexts() {
    QFETCH(int, code);
    QFETCH(QString, decimal);
    QFETCH(QString, hex);
    QFETCH(QString, keyword);
    QFETCH(QString, description);
    CharacterTableWindow table;
    QCOMPARE(table.labCode(code)->text(), decimal);
    QCOMPARE(table.labHex(code)->text(), hex);
    QCOMPARE(table.labKeyword(code)->text(), keyword);
    if (description == "-") {
      QVERIFY(table.labDescription(code) == nullptr);
    } else {
      QCOMPARE(table.labDescription(code)->text(), description);
    }
    // Only codes 0 to 9 carry the "Click" tip. Every code label shares the object name labCode and
    // tells its code through the Index property.
    QCOMPARE(table.labCode(code)->toolTip(), code < 10 ? QStringLiteral("Click") : QString());
    QCOMPARE(table.labCode(code)->objectName(), QStringLiteral("labCode"));
    QCOMPARE(table.labCode(code)->property("Index").toInt(), code);
  }

  void opensNarrowAndWidensToThePrintableCharacters() {
    auto* table = new CharacterTableWindow;
    table->move(10, 10);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table));
    auto* more = table->findChild<QPushButton*>("comMore");
    QCOMPARE(more->text(), QStringLiteral("More >>"));
    const int narrow = table->width();
    // The narrow width is the full 8325-twip width less the 4520-twip part that More adds, with
    // each amount converted to pixels on its own.
    QCOMPARE(narrow, TwipsToPixels(8325) - TwipsToPixels(4520));
    // An invalid bounding rectangle of the visible region means the printable group shows nothing
    // while the table is narrow.
    QVERIFY(!table->findChild<QGroupBox*>("fraPrintable")->visibleRegion().boundingRect().isValid());
    CaptureWindow(table, "character_table_narrow");
    const int left = table->frameGeometry().left();

    more->click();
    QCOMPARE(more->text(), QStringLiteral("Less <<"));
    QCOMPARE(table->width(), narrow + TwipsToPixels(4520));
    QCOMPARE(table->frameGeometry().left(), left);  // it fits: the left edge stays
    QVERIFY(table->findChild<QGroupBox*>("fraPrintable")->visibleRegion().boundingRect().isValid());
    CaptureWindow(table, "character_table_wide");

    more->click();
    QCOMPARE(more->text(), QStringLiteral("More >>"));
    QCOMPARE(table->width(), narrow);
    QCOMPARE(table->frameGeometry().left(), left);
  }

  // The table is placed 10 pixels inside the screen's right edge, so widening it by 4520 twips
  // would cross that edge; the table must then shift left until its frame ends exactly at the
  // screen's right.
  void wideningAtTheScreenEdgeMovesTheTableLeft() {
    auto* table = new CharacterTableWindow;
    const QRect screen = table->screen()->geometry();
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table));
    table->move(screen.right() - table->frameGeometry().width() - 10, 10);
    // Lets the move take effect before the click reads the position.
    QCoreApplication::processEvents();
    table->findChild<QPushButton*>("comMore")->click();
    QCOMPARE(table->frameGeometry().right(), screen.right());
  }

  // Any cell of a row inserts that row's keyword, not the cell's own text: the hex cell of 13
  // inserts "^M" at caret 3, giving "abc^Mdef". A selection is replaced: from 1 with length 4,
  // "bcde" gives way to "^I", leaving "a^If". In the block, code 10 (10+64 = 'J') replaces "cd".
  void aClickInsertsTheKeywordIntoTheOwnersTextBox_data() {
    QTest::addColumn<QString>("box");  // "line" or "block"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");  // 0: caret at selectFrom
    QTest::addColumn<QString>("expected");
    QTest::newRow("hex cell of 13 at the caret") << "line" << 13 << "labHex" << 3 << 0
                                                 << "abc^Mdef";
    QTest::newRow("decimal cell of 65") << "line" << 65 << "labCode" << 0 << 0 << "Aabcdef";
    QTest::newRow("keyword cell of 32: one blank") << "line" << 32 << "labKeyword" << 6 << 0
                                                   << "abcdef ";
    QTest::newRow("code 127: its own character") << "line" << 127 << "labCode" << 1 << 0
                                                 << QString("a") + QChar(127) + "bcdef";
    QTest::newRow("description of 9 over the selection") << "line" << 9 << "labDescription" << 1
                                                         << 4 << "a^If";
    QTest::newRow("a multi-line box, over the selection") << "block" << 10 << "labKeyword" << 2
                                                          << 2 << "ab^Jef";
  }

  void aClickInsertsTheKeywordIntoTheOwnersTextBox() {
    QFETCH(QString, box);
    QFETCH(int, code);
    QFETCH(QString, column);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, expected);
    Owner owner;
    owner.line->setText("abcdef");
    owner.block->setPlainText("abcdef");
    if (box == "line") {
      owner.line->setFocus();
      owner.line->setSelection(selectFrom, selectLength);
    } else {
      owner.block->setFocus();
      QTextCursor cursor = owner.block->textCursor();
      cursor.setPosition(selectFrom);
      cursor.setPosition(selectFrom + selectLength, QTextCursor::KeepAnchor);
      owner.block->setTextCursor(cursor);
    }
    CharacterTableWindow* table = CharacterTableWindow::Display(&owner.window);
    // Widened so the cells of the printable codes 32, 65 and 127 are shown before they are
    // clicked.
    table->findChild<QPushButton*>("comMore")->click();
    QLabel* cell = column == "labCode"      ? table->labCode(code)
                   : column == "labHex"     ? table->labHex(code)
                   : column == "labKeyword" ? table->labKeyword(code)
                                            : table->labDescription(code);
    ClickCell(cell);
    QCOMPARE(box == "line" ? owner.line->text() : owner.block->toPlainText(), expected);
    // After the insert the focus is back on the box that received it.
    QCOMPARE(owner.window.focusWidget(), box == "line" ? static_cast<QWidget*>(owner.line)
                                                       : static_cast<QWidget*>(owner.block));
  }

  // The ^M cell is clicked once with the check box focused and once with the combo focused.
  // Neither control changes, and the line edit, which lacks the focus, keeps "abc" as well.
  void aControlThatIsNoTextBoxReceivesNothing() {
    Owner owner;
    owner.line->setText("abc");
    CharacterTableWindow* table = CharacterTableWindow::Display(&owner.window);
    for (QWidget* control : {static_cast<QWidget*>(owner.check), static_cast<QWidget*>(owner.combo)}) {
      control->setFocus();
      ClickCell(table->labKeyword(13));
    }
    QCOMPARE(owner.line->text(), QStringLiteral("abc"));
    QCOMPARE(owner.combo->currentText(), QString());
    QVERIFY(!owner.check->isChecked());
  }

  void aSecondCommandShowsTheSameTableWhereItStands() {
    Owner owner;
    CharacterTableWindow* first = CharacterTableWindow::Display(&owner.window);
    first->move(first->pos() + QPoint(5, 7));
    const QPoint where = first->pos();
    first->hide();
    // A second Display returns the hidden table, shows it again and leaves it where it was moved.
    QCOMPARE(CharacterTableWindow::Display(&owner.window), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->pos(), where);
  }

  void aPressedLabelIsUnderlinedUntilTheButtonIsReleased() {
    CharacterTableWindow table;
    table.show();
    QLabel* label = table.labHex(5);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(label->font().underline());
    // Only the pressed label is underlined; its neighbour stays plain.
    QVERIFY(!table.labHex(6)->font().underline());
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!label->font().underline());
  }

  void enterAndEscapeClose_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
  }

  void enterAndEscapeClose() {
    QFETCH(int, key);
    Owner owner;
    CharacterTableWindow* table = CharacterTableWindow::Display(&owner.window);
    QWidget* more = table->findChild<QWidget*>("comMore");
    // The focus goes to More first, because Enter on a character inserts it and leaves the table
    // open.
    more->setFocus();  // on a character, Enter puts it in
    QTest::keyClick(more, Qt::Key(key));
    // Polls until no frmControl is registered any more; the owner window must stay open.
    QTRY_VERIFY(Loaded() == nullptr);
    QVERIFY(owner.window.isVisible());
  }

  // The table opens with the focus on its first character; the arrow keys
  // move over the grid (a column of 32 codes a block, the printable blocks
  // right of the control one, once "More >>" shows them), Tab goes to the
  // button and back to the character left.
  void theKeysMoveOverTheCharacters_data() {
    // The grid runs in columns of 32 codes. From code 1, Right gives 1+32=33. From 0, Right steps
    // to 32, 64 and 96, and a fourth Right stays at 96, the last block. End stops at 31 while the
    // table is narrow and at 127 once it is wide.
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("code");  // -1: the button
    QTest::newRow("opens on the first") << false << "" << 0;
    QTest::newRow("down twice") << false << "Down Down" << 2;
    QTest::newRow("up at the top stays") << false << "Up" << 0;
    QTest::newRow("end of the narrow table") << false << "End" << 31;
    QTest::newRow("down at a block's foot stays") << false << "End Down" << 31;
    QTest::newRow("right with the printable ones hidden stays") << false << "Down Right" << 1;
    QTest::newRow("right into the printable ones") << true << "Down Right" << 33;
    QTest::newRow("right across the blocks") << true << "Right Right Right Right" << 96;
    QTest::newRow("left back") << true << "Right Right Left" << 32;
    QTest::newRow("end of the wide table") << true << "End" << 127;
    QTest::newRow("home") << true << "End Home" << 0;
    QTest::newRow("Tab to the button") << false << "Down Tab" << -1;
    QTest::newRow("and back to the character left") << false << "Down Tab Tab" << 1;
    QTest::newRow("Shift+Tab back too") << false << "Down Tab Shift+Tab" << 1;
  }

  void theKeysMoveOverTheCharacters() {
    QFETCH(bool, wide);
    QFETCH(QString, keys);
    QFETCH(int, code);
    Owner owner;
    CharacterTableWindow* table = CharacterTableWindow::Display(&owner.window);
    QTRY_COMPARE(QApplication::activeWindow(), table);
    // Puts back the focus held before the click, so the keys start from the character the table
    // opened on.
    if (wide) {
      QWidget* focus = QApplication::focusWidget();
      table->findChild<QPushButton*>("comMore")->click();
      focus->setFocus();
    }
    PressKeys(keys);
    QCOMPARE(FocusedCode(table), code);
    // A row that expects -1 must have the focus on the More button itself, not merely off the
    // characters.
    if (code < 0) QCOMPARE(QApplication::focusWidget(), table->findChild<QWidget*>("comMore"));
    if (QByteArray(QTest::currentDataTag()) == "right across the blocks") {
      CaptureWindow(table, "character_table_focus");  // the focus mark, for a person to look at
    }
  }

  // Enter, Space and a reader's press on a character put it into the
  // owner's box as a click does (the focus goes back to the box).
  void aKeyOrAPressInsertsAsAClickDoes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "Return";
    QTest::newRow("keypad Enter") << "Enter";
    QTest::newRow("Space") << "Space";
    QTest::newRow("reader's press") << "press";
  }

  void aKeyOrAPressInsertsAsAClickDoes() {
    QFETCH(QString, how);
    Owner owner;
    owner.line->setText("ab");
    owner.line->setFocus();
    CharacterTableWindow* table = CharacterTableWindow::Display(&owner.window);
    QTRY_COMPARE(QApplication::activeWindow(), table);
    // End goes to 31 in the narrow table, and eighteen Ups lead from there to 31-18=13.
    PressKeys("End Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up");  // 13
    QCOMPARE(FocusedCode(table), 13);
    if (how == "press") {
      QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(table->labKeyword(13));
      // The cell must offer the press action before it is triggered the way a screen reader
      // triggers it.
      QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
      cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
      PressKeys(how);
    }
    QCOMPARE(owner.line->text(), QStringLiteral("ab^M"));
    // Unlike Enter on the More button, Enter on a character leaves the table loaded.
    QVERIFY(Loaded() != nullptr);  // Enter on a character puts it in; it closes nothing
    // Polls, because the focus comes back to the owner's line edit only after the windows change
    // activation.
    QTRY_COMPARE(QApplication::focusWidget(), owner.line);
  }

  // Each character reads as what it is: a button named by its keyword (a
  // word where the keyword is blank or invisible) and the name of the
  // control code, with its codes as the description.
  void charactersReadAsWhatTheyAre_data() {
    // Blank or invisible keywords are read as words (32 as "Space", 127 as "Del"). A control code
    // adds its description to the keyword, and the description gives the code in decimal and hex.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("13") << 13 << "^M Carriage Return" << "Code 13, hex 0D";
    QTest::newRow("0") << 0 << "^@ Null" << "Code 0, hex 00";
    QTest::newRow("32") << 32 << "Space" << "Code 32, hex 20";
    QTest::newRow("65") << 65 << "A" << "Code 65, hex 41";
    QTest::newRow("127") << 127 << "Del" << "Code 127, hex 7F";
  }

  void charactersReadAsWhatTheyAre() {
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, description);
    CharacterTableWindow table;
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(table.labKeyword(code));
    QCOMPARE(cell->role(), QAccessible::Button);
    QCOMPARE(cell->text(QAccessible::Name), name);
    QCOMPARE(cell->text(QAccessible::Description), description);
  }

  void lockedWhileARunIsInsideTheEngine() {
    Owner owner;
    owner.line->setFocus();
    CharacterTableWindow* table = CharacterTableWindow::Display(&owner.window);
    // While the lock is set, the click, Esc and close below all have no effect: the line stays
    // empty and the same table stays loaded. Once the lock is released, the same click puts "^M"
    // into the focused line.
    OwnerGate::LockToolWindows(true);
    ClickCell(table->labKeyword(13));
    QTest::keyClick(table, Qt::Key_Escape);
    table->close();
    QCoreApplication::processEvents();
    QCOMPARE(owner.line->text(), QString());
    QCOMPARE(Loaded(), table);
    OwnerGate::LockToolWindows(false);
    ClickCell(table->labKeyword(13));
    QCOMPARE(owner.line->text(), QStringLiteral("^M"));
  }
};

TENVIK_PROGRAM_TEST_MAIN(CharacterTableWindowTest)
#include "character_table_window_test.moc"
