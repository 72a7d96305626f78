// The README's first replace done from the keyboard alone, the way a user
// who cannot use a mouse does it: every key goes where the focus is, Tab
// moves between the controls, Space presses a button or ticks the current
// row of a list. Pick a folder (its path typed, Enter searches), set the
// pattern and press Apply, tick two files and press "Add to list", tick
// them in the scan list, type a string pair and press Add, tick it, press
// Replace, close the results with Esc, then undo it all with Ctrl+H and
// Restore. What a screen reader would say for each control reached is
// logged, step by step.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <functional>

#include "main_window/main_window.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/window_registry.h"
#include "services/views/virtual_list_widget.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The keyboard: keys go to the window that has the focus, and on to its
// focus widget, as the desktop delivers them.
class Keyboard {
 public:
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = QGuiApplication::focusWindow();
    QVERIFY(window != nullptr);
    QTest::keyClick(window, key, modifiers);
  }
  static void Type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QTest::keyClicks(focus, text);
  }
  // Presses Tab until `target` has the focus, as a user listening to the
  // reader does; fails when Tab goes round the window without reaching it.
  static bool TabTo(QWidget* target) {
    for (int press = 0; press < 120; ++press) {
      QWidget* focus = QApplication::focusWidget();
      if (focus == target) {
        qInfo().noquote() << "reached:" << Heard(focus);
        return true;
      }
      Press(Qt::Key_Tab);
    }
    return false;
  }
  // The control with the focus as a reader announces it: name and role.
  static QString Heard(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface == nullptr) return QStringLiteral("(nothing)");
    return QStringLiteral("\"%1\" (%2)").arg(iface->text(QAccessible::Name)).arg(int(iface->role()));
  }
};

}  // namespace

class FirstReplaceKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void theFirstReplaceFromTheKeyboard() {
    FixtureFolder folder;
    folder.Write("a.txt", "alpha one\n");
    folder.Write("b.txt", "two alpha\n");
    folder.Write("c.log", "alpha\n");
    MainWindowFixture w;
    MainControls& ui = w->ui;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    if (QApplication::focusWidget() == nullptr) Keyboard::Press(Qt::Key_Tab);

    // 1. Select Files: the folder typed and searched, "*.txt" applied.
    QVERIFY2(Keyboard::TabTo(ui.cboFullPath), "Tab never reaches the path");
    Keyboard::Type(folder.path());
    Keyboard::Press(Qt::Key_Return);
    QCOMPARE(ui.labListCnt->text(), QStringLiteral("3 object(s)"));
    QVERIFY2(Keyboard::TabTo(ui.cboFolderFile), "Tab never reaches the pattern");
    Keyboard::Type(QStringLiteral("*.txt"));
    QVERIFY2(Keyboard::TabTo(ui.comFilter), "Tab never reaches Apply");
    Keyboard::Press(Qt::Key_Space);
    QCOMPARE(ui.labListCnt->text(), QStringLiteral("2 object(s)"));

    // Both files ticked with Space in the folder list, then added.
    QVERIFY2(Keyboard::TabTo(w->VL_List->hWnd()), "Tab never reaches the folder's files");
    Keyboard::Press(Qt::Key_Home);
    Keyboard::Press(Qt::Key_Space);
    Keyboard::Press(Qt::Key_Down);
    Keyboard::Press(Qt::Key_Space);
    QCOMPARE(ui.labListSel->text(), QStringLiteral("2 selected"));
    QVERIFY2(Keyboard::TabTo(ui.comListAdd), "Tab never reaches \"Add to list\"");
    Keyboard::Press(Qt::Key_Space);
    QCOMPARE(ui.labFileCnt->text(), QStringLiteral("2 object(s)"));
    // Ticked in the scan list means "scan this file".
    QVERIFY2(Keyboard::TabTo(w->VL_File->hWnd()), "Tab never reaches the files to scan");
    Keyboard::Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ui.labFileSel->text(), QStringLiteral("2 selected"));

    // 2. Find and Replace: a pair typed, added and ticked.
    Keyboard::Press(Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(ui.SSTab->Tab(), 1);
    QVERIFY2(Keyboard::TabTo(ui.txtStringFind), "Tab never reaches \"Find string\"");
    Keyboard::Type(QStringLiteral("alpha"));
    QVERIFY2(Keyboard::TabTo(ui.txtStringReplace), "Tab never reaches \"Replace by\"");
    Keyboard::Type(QStringLiteral("omega"));
    QVERIFY2(Keyboard::TabTo(ui.comStringAdd), "Tab never reaches Add");
    Keyboard::Press(Qt::Key_Space);
    QCOMPARE(ui.LabStringCnt->text(), QStringLiteral("1 object(s)"));
    QVERIFY2(Keyboard::TabTo(w->VL_String->hWnd()), "Tab never reaches the string pairs");
    Keyboard::Press(Qt::Key_Home);
    Keyboard::Press(Qt::Key_Space);
    QCOMPARE(ui.LabStringSel->text(), QStringLiteral("1 selected"));

    // 3. Replace; the results window closes with Esc.
    QVERIFY2(Keyboard::TabTo(ui.comStringReplace), "Tab never reaches Replace");
    ModalAnswerer answers;
    answers.Do("frmResult", [](QWidget* results) {
      // As a user waits for the window to come up before pressing a key.
      QTRY_VERIFY(QGuiApplication::focusWindow() == results->windowHandle());
      qInfo().noquote() << "results window:" << Keyboard::Heard(results);
      Keyboard::Press(Qt::Key_Escape);
    });
    Keyboard::Press(Qt::Key_Space);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(folder.Read("a.txt"), QByteArray("omega one\n"));
    QCOMPARE(folder.Read("b.txt"), QByteArray("two omega\n"));
    QCOMPARE(folder.Read("c.log"), QByteArray("alpha\n"));

    // 4. Undo: File, "Undo last changes" (Ctrl+H) lists the changed files,
    // all ticked; Restore puts them back, its report closed on Ok. The
    // results window gave the focus back to the main window.
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
    Keyboard::Press(Qt::Key_H, Qt::ControlModifier);
    QWidget* undo = IsFormLoaded(QStringLiteral("frmUndo"));
    QVERIFY2(undo != nullptr, "Ctrl+H opens no undo window");
    QTRY_COMPARE(QApplication::activeWindow(), undo);
    qInfo().noquote() << "undo window:" << Keyboard::Heard(undo);
    QVERIFY2(Keyboard::TabTo(undo->findChild<QWidget*>(QStringLiteral("ComOk"))), "Tab never reaches Restore");
    ModalAnswerer report;
    report.Do("frmMsgBox", [](QWidget* box) {
      QTRY_VERIFY(QGuiApplication::focusWindow() == box->windowHandle());
      qInfo().noquote() << "report:" << Keyboard::Heard(box) << "focus on" << Keyboard::Heard(QApplication::focusWidget());
      Keyboard::Press(Qt::Key_Space);
    });
    Keyboard::Press(Qt::Key_Space);
    QVERIFY2(report.Done(), qPrintable(report.Failure()));
    QCOMPARE(folder.Read("a.txt"), QByteArray("alpha one\n"));
    QCOMPARE(folder.Read("b.txt"), QByteArray("two alpha\n"));
    // The report gave the focus back to the undo window: Esc closes it,
    // and the main window has the focus again.
    QTRY_COMPARE(QApplication::activeWindow(), undo);
    Keyboard::Press(Qt::Key_Escape);
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
  }
};

TENVIK_PROGRAM_TEST_MAIN(FirstReplaceKeyboardTest)
#include "first_replace_keyboard_test.moc"
