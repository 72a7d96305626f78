// The match viewer as a screen reader and a keyboard-only user meet it:
// its controls read as what they are and do, the match under review is the
// view's selection, and the options keep the focus they are used from.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "services/views/virtual_list_view.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// The view's text as a reader reads it, with the selection marked [so].
QString ReadView(MatchWindow* viewer) {
  PaintNow(viewer);
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(viewer->view())->textInterface();
  QString all = text->text(0, text->characterCount());
  if (text->selectionCount() == 1) {
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    all.insert(end, QLatin1Char(']'));
    all.insert(start, QLatin1Char('['));
  }
  return all;
}

}  // namespace

class MatchViewerReaderTest : public QObject {
  Q_OBJECT

 private slots:
  // The two separators are a choice of one: radio buttons, though the
  // window may clear both; the buttons read as what they do.
  void controlsReadAsWhatTheyAre() {
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha\n");
    review.Prepare("alpha", "omega");
    QStringList heard;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      const MatchWindow::Controls& c = Viewer(window)->controls();
      for (QWidget* control : {static_cast<QWidget*>(c.optLf), static_cast<QWidget*>(c.optCrLf),
                               static_cast<QWidget*>(c.comPrevious), static_cast<QWidget*>(c.comNext)}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        heard << QStringLiteral("%1 %2%3")
                     .arg(iface->text(QAccessible::Name))
                     .arg(iface->role() == QAccessible::RadioButton ? "radio button"
                          : iface->role() == QAccessible::PushButton ? "button"
                                                                      : "other")
                     .arg(iface->state().checked ? " checked" : "");
      }
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(heard, (QStringList{"Lf line separator radio button checked", "CrLf line separator radio button",
                                 "Previous match button", "Next match button"}));
  }

  // A reader tells which occurrence is under review: it is the view's
  // selection, and moves with Next and Previous.
  void theMatchUnderReviewIsTheViewsSelection() {
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha\ntwo alpha beta\n");
    review.Prepare("alpha", "omega");
    QStringList read;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      read << ReadView(viewer);
      viewer->controls().comNext->click();
      read << ReadView(viewer);
      viewer->controls().comPrevious->click();
      read << ReadView(viewer);
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    // The viewer opens with no match painted as the one under review.
    QCOMPARE(read, (QStringList{"1 one alpha\n2 two alpha beta\n3", "1 one alpha\n2 two [alpha] beta\n3",
                                "1 one [alpha]\n2 two alpha beta\n3"}));
  }

  // A review of four matches by Space on the arrows alone: each Space
  // moves one match, and the focus stays on the arrow pressed, or goes to
  // the other arrow where the pressed one ends (never down the window, to
  // "Save matches", where the next Space would open its file dialog).
  void theArrowsKeepTheFocus() {
    ReviewFixture review;
    review.folder.Write("a.txt", FourMatchLines());
    review.Prepare("alpha", "omega");
    QStringList steps;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      FocusOnNextMatch(viewer);
      for (int press = 0; press < 7; ++press) {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
        QWidget* focus = QApplication::focusWidget();
        steps << QStringLiteral("match %1, focus %2")
                     .arg(viewer->matchList()->GetHotItem() + 1)
                     .arg(focus != nullptr ? focus->objectName() : QStringLiteral("nothing"));
        // Space anywhere else would open another window.
        if (focus != viewer->controls().comNext && focus != viewer->controls().comPrevious) break;
      }
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(steps.join("; "), QStringLiteral("match 2, focus comNext; match 3, focus comNext; "
                                              "match 4, focus comPrevious; match 3, focus comPrevious; "
                                              "match 2, focus comPrevious; match 1, focus comNext; "
                                              "match 2, focus comNext"));
  }

  // The arrows read the match under review after their names: its number
  // of the total, as the list numbers it, and the line of the file it
  // stands on, as the line numbers show it, whether they are shown or not;
  // before the first move, the first match, the one they step from.
  void theArrowsReadTheMatchUnderReview_data() {
    QTest::addColumn<bool>("lines");
    QTest::newRow("line numbers shown") << true;
    QTest::newRow("line numbers hidden") << false;
  }

  void theArrowsReadTheMatchUnderReview() {
    QFETCH(bool, lines);
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha\nnothing\ntwo alpha\nalpha and alpha\n");
    review.Prepare("alpha", "omega");
    QStringList read;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      viewer->controls().chkLines->setChecked(lines);
      FocusOnNextMatch(viewer);
      auto description = [] {
        return QAccessible::queryAccessibleInterface(QApplication::focusWidget())
            ->text(QAccessible::Description);
      };
      read << description();
      for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
        read << QApplication::focusWidget()->objectName() + ": " + description();
      }
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(read,
             (QStringList{"Match 1 of 4, line 1", "comNext: Match 2 of 4, line 3",
                          "comNext: Match 3 of 4, line 4", "comPrevious: Match 4 of 4, line 4",
                          "comPrevious: Match 3 of 4, line 4"}));
  }

  // Space on a display option changes it and leaves the focus on it.
  void optionsKeepTheFocus_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("View hexadecimal") << "chkHexa";
    QTest::newRow("show line numbers") << "chkLines";
    QTest::newRow("CrLf line separator") << "optCrLf";
  }

  void optionsKeepTheFocus() {
    QFETCH(QString, option);
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha\r\ntwo\r\n");
    review.Prepare("alpha", "omega");
    QString focus_after = QStringLiteral("not asked");
    bool changed = false;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      QTRY_VERIFY(QGuiApplication::focusWindow() == window->windowHandle());
      auto* box = window->findChild<QAbstractButton*>(option);
      const bool before = box->isChecked();
      box->setFocus(Qt::TabFocusReason);
      QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
      changed = box->isChecked() != before;
      QTRY_VERIFY(QApplication::focusWidget() != nullptr);
      focus_after = QApplication::focusWidget()->objectName();
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(changed);
    QCOMPARE(focus_after, option);
  }
};

TENVIK_PROGRAM_TEST_MAIN(MatchViewerReaderTest)
#include "match_viewer_reader_test.moc"
