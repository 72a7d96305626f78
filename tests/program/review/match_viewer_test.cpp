// The match viewer as a user meets it: real FindString / ReplaceString runs
// with review on over small fixture folders, the real engine laying out and
// painting the view, frmMatch answered through the modal answerer.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/owner_gate.h"
#include "services/windows/twips.h"
#include "support/layout_check.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/tool_tip.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// Clicks the state image of a row of the match list.
void ClickStateImage(MatchWindow* viewer, int row) {
  VirtualListWidget* list = viewer->matchList()->hWnd();
  const QRect cell = list->visualRect(viewer->matchList()->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 9, cell.center().y()));
}

// A file of 200 lines with a match on each: more than the view shows.
void PrepareTwoHundredLines(ReviewFixture& review) {
  QByteArray text;
  for (int i = 1; i <= 200; ++i) text += "line " + QByteArray::number(i) + " alpha\n";
  review.folder.Write("a.txt", text);
  review.Prepare("alpha", "omega");
}

}  // namespace

class MatchViewerTest : public QObject {
  Q_OBJECT

 private slots:
  // Each decision button and the window box, over two files with one match
  // each, pressed for every review that comes.
  void decisionsAnswerTheRun_data() {
    QTest::addColumn<QString>("answer");  // a button, or "window box"
    QTest::addColumn<int>("reviews");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<bool>("loadedAfter");
    QTest::addColumn<int>("status");  // m_status of the hidden viewer
    QTest::newRow("Skip") << "comSkipFile" << 2 << false << true << 0;
    QTest::newRow("Continue") << "comDoFile" << 2 << true << true << 1;
    QTest::newRow("Cancel All") << "comSkipAll" << 1 << false << true << 2;
    QTest::newRow("Accept All") << "comDoAll" << 1 << true << true << 3;
    QTest::newRow("window box") << "window box" << 1 << false << false << -1;
    QTest::newRow("Enter on Continue") << "Enter on comDoFile" << 2 << true << true << 1;
    // Hidden by anything but a decision: the run stops (the engine would
    // refuse -1 and empty its result lists).
    QTest::newRow("hidden without a decision") << "hide" << 1 << false << true << -1;
  }

  void decisionsAnswerTheRun() {
    QFETCH(QString, answer);
    QFETCH(int, reviews);
    QFETCH(bool, rewritten);
    QFETCH(bool, loadedAfter);
    QFETCH(int, status);
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha");
    review.folder.Write("b.txt", "two alpha");
    review.Prepare("alpha", "omega");

    ModalAnswerer answers;
    int seen = 0;
    bool owner_held = false, owner_close_refused = false, viewer_usable = false;
    bool escape_ignored = false;
    for (int i = 0; i < reviews; ++i) {
      answers.Do(kViewer, [&](QWidget* window) {
        ++seen;
        owner_held = !OwnerGate::IsEnabled(&review.owner) &&
                     !review.owner.centralWidget()->isEnabled();
        owner_close_refused = !review.owner.close();
        viewer_usable = window->isEnabled() && Viewer(window)->controls().comDoFile->isEnabled();
        // The window has no cancel button: Esc decides nothing.
        QTest::keyClick(window, Qt::Key_Escape);
        escape_ignored = window->isVisible() && Viewer(window)->m_status == -1;
      });
      if (answer == "window box") {
        answers.Do(kViewer, [](QWidget* window) { window->close(); });
      } else if (answer == "hide") {
        answers.Do(kViewer, [](QWidget* window) { window->hide(); });
      } else if (answer.startsWith("Enter on ")) {
        answers.Do(kViewer, [&](QWidget* window) {
          auto* button = window->findChild<QPushButton*>(answer.mid(9));
          button->setFocus();
          QTest::keyClick(button, Qt::Key_Return);
        });
      } else {
        answers.Press(kViewer, answer);
      }
    }
    // Never -1: the engine took every answer as a decision.
    const int32_t result = review.Replace();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(result, rewritten ? 2 : 0);
    QCOMPARE(seen, reviews);
    QVERIFY(owner_held);
    QVERIFY(owner_close_refused);
    QVERIFY(viewer_usable);
    QVERIFY(escape_ignored);
    QCOMPARE(review.folder.Read("a.txt"), rewritten ? QByteArray("one omega") : QByteArray("one alpha"));
    QCOMPARE(review.folder.Read("b.txt"), rewritten ? QByteArray("two omega") : QByteArray("two alpha"));
    MatchWindow* viewer = MatchViewerReviewer::LoadedViewer();
    QCOMPARE(viewer != nullptr, loadedAfter);
    if (viewer != nullptr) {
      QVERIFY(!viewer->isVisible());
      QCOMPARE(viewer->m_status, status);
    }
  }

  // Dropped matches stay in the file: Space on a row and a click on a
  // state image toggle single matches; the counts follow.
  void onlyKeptMatchesAreReplaced() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha-alpha-alpha-alpha");
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    QString counts_before, counts_after, first_image_state;
    long long cells_asked = 0;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      const MatchWindow::Controls& c = viewer->controls();
      counts_before = c.labMatchCnt->text() + " / " + c.labMatchSel->text();
      VirtualListView* list = viewer->matchList();
      list->SetActiveItem(1);
      QTest::keyClick(list->hWnd(), Qt::Key_Space);  // drops match 2
      ClickStateImage(viewer, 3);                     // drops match 4
      ClickStateImage(viewer, 0);                     // drops match 1 ...
      ClickStateImage(viewer, 0);                     // ... and keeps it again
      counts_after = c.labMatchCnt->text() + " / " + c.labMatchSel->text();
      first_image_state = QString::number(review.engine().GetState(MatchList, 0));
      // The run suspends the lists' painting; the list of the review it
      // waits for still asks the engine.
      list->ResetCellRequests();
      list->hWnd()->viewport()->repaint();
      cells_asked = list->cellRequests().text;
    });
    answers.Press(kViewer, "comDoFile");
    review.Replace();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(counts_before, QStringLiteral("4 object(s) / 4 selected"));
    QCOMPARE(counts_after, QStringLiteral("4 object(s) / 2 selected"));
    QCOMPARE(first_image_state, QStringLiteral("1"));
    QCOMPARE(cells_asked, 4 * 4LL);  // four rows of four cells
    QCOMPARE(review.folder.Read("a.txt"), QByteArray("omega-alpha-omega-alpha"));
  }

  // Select All, Deselect All, Invert and their key chords change every
  // match; the buttons that depend on them follow.
  void bulkSelectionAndItsKeys() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha alpha alpha");
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    QStringList seen;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      const MatchWindow::Controls& c = viewer->controls();
      auto note = [&](const char* step) {
        seen << QStringLiteral("%1: %2 sel, all %3, none %4, save %5")
                    .arg(step)
                    .arg(review.engine().GetCount(MatchList, 1))
                    .arg(c.ComSelectAll->isEnabled())
                    .arg(c.ComDeselectAll->isEnabled())
                    .arg(c.comSave->isEnabled());
      };
      note("start");
      c.ComDeselectAll->click();
      note("Deselect All");
      c.ComInvert->click();
      note("Invert");
      QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_D, Qt::ControlModifier);
      note("Ctrl+D");
      QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_I, Qt::ControlModifier);
      note("Ctrl+I");
      QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_D, Qt::ControlModifier);
      c.ComSelectAll->click();
      note("Select All");
      // The run's progress texts are the run's again after the viewer's own.
      seen << review.program.app().monitor().Caption;
    });
    answers.Press(kViewer, "comSkipFile");
    review.Replace();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, (QStringList{"start: 3 sel, all 0, none 1, save 1",
                                "Deselect All: 0 sel, all 1, none 0, save 0",
                                "Invert: 3 sel, all 0, none 1, save 1",
                                "Ctrl+D: 0 sel, all 1, none 0, save 0",
                                "Ctrl+I: 3 sel, all 0, none 1, save 1",
                                "Select All: 3 sel, all 0, none 1, save 1", "Replace strings"}));
  }

  // Previous and Next from the current match, and a click in the view
  // making the match under the pointer current in the list.
  void navigationBetweenListAndView() {
    ReviewFixture review;
    QByteArray text;
    for (int i = 0; i < 3; ++i) text += "line with alpha\n";
    review.folder.Write("a.txt", text);
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    QStringList steps;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      const MatchWindow::Controls& c = viewer->controls();
      auto note = [&](const char* step) {
        steps << QStringLiteral("%1: current %2, << %3, >> %4")
                     .arg(step)
                     .arg(viewer->matchList()->GetHotItem())
                     .arg(c.comPrevious->isEnabled())
                     .arg(c.comNext->isEnabled());
      };
      note("shown");
      c.comNext->click();
      note("Next");
      c.comNext->click();
      note("Next");
      c.comNext->click();
      note("Next at the end");
      QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_Up);
      note("Up in the list");
      PaintNow(viewer);
      const QPoint on_first = PointOnMatch(review.engine(), viewer->view(), 0);
      QTest::mouseClick(viewer->view()->viewport(), Qt::LeftButton, {}, on_first);
      note("click on match 1 in the view");
      QWidget* client = viewer->view()->viewport();
      QMouseEvent move(QEvent::MouseMove, on_first, client->mapToGlobal(on_first), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(client, &move);
      steps << c.panText->text();
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(steps, (QStringList{"shown: current 0, << 0, >> 1", "Next: current 1, << 1, >> 1",
                                 "Next: current 2, << 1, >> 0", "Next at the end: current 2, << 1, >> 0",
                                 "Up in the list: current 1, << 1, >> 0",
                                 "click on match 1 in the view: current 0, << 0, >> 1",
                                 "Click on this match to locate it in the list"}));
  }

  // The grip between the panels moves the border by the distance dragged,
  // the bar held within its margins (4250 twips from the left of fraBack,
  // 6900 from its right) however its grip was taken; only the left button
  // drags.
  void theSplitterMovesThePanels() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha");
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    QStringList moves;
    answers.Do(kViewer, [&](QWidget* window) {
      const MatchWindow::Controls& c = Viewer(window)->controls();
      QWindow* handle = window->windowHandle();
      auto drag = [&](int dx, Qt::MouseButton button) {
        const QRect match_before = c.fraMatch->geometry();
        const QRect view_before = c.fraView->geometry();
        const QPoint start = c.picSplitV1->mapTo(window, c.picSplitV1->rect().center());
        QTest::mousePress(handle, button, {}, start);
        QTest::mouseMove(handle, start + QPoint(dx / 2, 0));
        QTest::mouseMove(handle, start + QPoint(dx, 0));
        QTest::mouseRelease(handle, button, {}, start + QPoint(dx, 0));
        moves << QStringLiteral("list %1, view %2 %3")
                     .arg(c.fraMatch->width() - match_before.width())
                     .arg(c.fraView->x() - view_before.x())
                     .arg(c.fraView->width() - view_before.width());
      };
      // At its design size the margins leave the bar no room: wider first.
      window->resize(window->size() + QSize(200, 0));
      QCoreApplication::processEvents();
      drag(40, Qt::LeftButton);
      drag(40, Qt::RightButton);
      drag(-200, Qt::LeftButton);
      moves << QString::number(c.picSplitV1->x());
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    const int least = TwipsToPixels(4250);
    QCOMPARE(moves.size(), 4);
    QCOMPARE(moves[0], QStringLiteral("list 40, view 40 -40"));
    QCOMPARE(moves[1], QStringLiteral("list 0, view 0 0"));
    QCOMPARE(moves[3], QString::number(least));
  }

  // The file under review names the frame of its content: a path longer
  // than the frame is shortened in its middle, the file name kept, as the
  // frame is resized; the whole path shows under the pointer and in the
  // window's title.
  void aLongPathNamesTheFrameWithItsFileName() {
    ReviewFixture review;
    const QByteArray file = review.folder.Write(
        "projects/reports/2024/quarterly/regional offices/north and north-east/all branches/"
        "summary of the year.txt",
        "alpha");
    const QString path = QString::fromUtf8(file);
    review.engine().FindFiles(ScanList, "1" + review.folder.pathBytes() + "/*.txt", ColumnFlags{});
    review.engine().SetState(ScanList, -1, 1);
    review.engine().AddStringPair("alpha", "omega");
    review.engine().SetState(StringPairList, -1, 1);
    ModalAnswerer answers;
    QStringList problems;
    QString title, wider_title, window_title, tip;
    answers.Do(kViewer, [&](QWidget* window) {
      const MatchWindow::Controls& c = Viewer(window)->controls();
      problems = LayoutProblems(window);
      title = c.fraView->title();
      window_title = window->windowTitle();
      tip = ToolTipAt(c.fraView, QPoint(24, c.fraView->fontMetrics().height() / 2));
      CaptureWindow(window, "match viewer, a long path");
      window->resize(window->width() + c.fraView->fontMetrics().horizontalAdvance(path),
                     window->height());
      QCoreApplication::processEvents();
      wider_title = c.fraView->title();
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    QVERIFY2(title.endsWith("/summary of the year.txt "), qPrintable(title));
    QVERIFY2(title.contains(QChar(0x2026)), qPrintable(title));
    QCOMPARE(tip, path);
    QCOMPARE(window_title, path);
    QCOMPARE(wider_title, " " + path + " ");
  }

  // Scroll bars, wheel and keys as the system moves the view: each step
  // starts from the bar's position, which the engine sets when it paints.
  void scrollingTheView_data() {
    QTest::addColumn<int>("start");       // first line before; -1: the bar's last position
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("amount");      // wheel delta, or thumb position
    QTest::addColumn<int>("pages");       // expected: pages x page + lines (+ the start for -1)
    QTest::addColumn<int>("lines");
    QTest::newRow("line down") << 0 << "line down" << 0 << 0 << 1;
    QTest::newRow("line up at the top") << 0 << "line up" << 0 << 0 << 0;
    QTest::newRow("page down") << 0 << "page down" << 0 << 1 << 0;
    QTest::newRow("page up within the first page") << 3 << "page up" << 0 << 0 << 0;
    QTest::newRow("thumb dragged") << 0 << "thumb" << 40 << 0 << 40;
    QTest::newRow("bottom of the bar changes nothing") << 10 << "bottom" << 0 << 0 << 10;
    QTest::newRow("top of the bar changes nothing") << 10 << "top" << 0 << 0 << 10;
    QTest::newRow("a notch toward the user") << 0 << "wheel" << -120 << 0 << 5;
    QTest::newRow("three notches") << 0 << "wheel" << -360 << 0 << 15;
    QTest::newRow("a partial notch") << 10 << "wheel" << -40 << 0 << 10;
    QTest::newRow("a notch away from the user") << 20 << "wheel" << 120 << 0 << 15;
    QTest::newRow("a notch away at the top") << 0 << "wheel" << 120 << 0 << 0;
    QTest::newRow("Down key") << 0 << "key down" << 0 << 0 << 1;
    QTest::newRow("line down past the end") << -1 << "line down" << 0 << 0 << 1;
    QTest::newRow("line down past the end again") << -1 << "line down twice" << 0 << 0 << 1;
  }

  void scrollingTheView() {
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, amount);
    QFETCH(int, pages);
    QFETCH(int, lines);
    ReviewFixture review;
    PrepareTwoHundredLines(review);
    ModalAnswerer answers;
    int expected = -1, first_line = -1;
    bool focus_taken = false;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      MatchViewWidget* view = viewer->view();
      QScrollBar* bar = view->verticalScrollBar();
      PaintNow(viewer);
      const int page = bar->pageStep();
      const int from = start >= 0 ? start : bar->maximum();
      view->Paint(from, 0, true, true);
      PaintNow(viewer);
      viewer->matchList()->hWnd()->setFocus();
      if (action == "line down" || action == "line down twice") {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (action == "line down twice") {
          PaintNow(viewer);
          bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
      } else if (action == "line up") {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      } else if (action == "page down") {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      } else if (action == "page up") {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      } else if (action == "bottom") {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
      } else if (action == "top") {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
      } else if (action == "thumb") {
        bar->setSliderDown(true);
        bar->setSliderPosition(amount);
        bar->setSliderDown(false);
      } else if (action == "wheel") {
        const QPointF at(20, 20);
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, amount),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
      } else if (action == "key down") {
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
      }
      PaintNow(viewer);
      focus_taken = view->hasFocus();
      first_line = review.engine().get_view_first_line();
      expected = (start >= 0 ? 0 : from) + pages * page + lines;
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(first_line, expected);
    // The wheel leaves the focus where it was; the bars and keys take it.
    if (action == "wheel") QVERIFY(!focus_taken);
  }

  // A screen reader reads the view's visible lines as text, as they are
  // painted, and the lines that come into view when it scrolls.
  void theViewReadsItsVisibleLines() {
    ReviewFixture review;
    PrepareTwoHundredLines(review);
    ModalAnswerer answers;
    QString first_page, later_page;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      MatchViewWidget* view = viewer->view();
      auto read = [view] {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
        QAccessibleTextInterface* lines = iface != nullptr ? iface->textInterface() : nullptr;
        return lines != nullptr ? lines->text(0, lines->characterCount()) : QString();
      };
      PaintNow(viewer);
      first_page = read();
      view->Paint(100, 0, true, true);
      PaintNow(viewer);
      later_page = read();
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(first_page.contains("line 1 alpha") && first_page.contains("line 2 alpha"), qPrintable(first_page));
    QVERIFY2(later_page.contains("line 101 alpha"), qPrintable(later_page));
    QVERIFY2(!later_page.contains("line 1 alpha"), qPrintable(later_page));
  }
};

TENVIK_PROGRAM_TEST_MAIN(MatchViewerTest)
#include "match_viewer_test.moc"
