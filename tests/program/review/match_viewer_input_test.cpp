// The match viewer on input it must survive: a huge single line, NUL
// bytes, invalid UTF-8 with CR-only line ends, a file changed on disk while
// it is reviewed, a decision clicked twice, a rebuild after a run with the
// inside flag, a repaint asked while one of its own engine calls runs; and
// the viewer's pictures in text and hexadecimal layout.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/scripted_host.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// What the screen shows of `widget` now: the window's last picture as the
// platform holds it, not a new paint of the widget.
QImage OnScreen(QWidget* widget) {
  const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
  return widget->screen()
      ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage();
}

int Colours(const QImage& picture) {
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
  }
  return int(colours.size());
}

}  // namespace

class MatchViewerInputTest : public QObject {
  Q_OBJECT

 private slots:
  void oddFilesAreShown_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("hexWidth");
    QTest::addColumn<QString>("lines");
    QByteArray one_line(5 * 1024 * 1024, 'x');
    one_line += " alpha";
    QTest::newRow("one 5 MB line") << one_line << 0 << "1 line";
    QTest::newRow("one 5 MB line in rows of 1024")
        << one_line << 1024 << QString::number((one_line.size() + 1023) / 1024) + " lines";
    QByteArray nuls(4096, '\0');
    nuls += "alpha";
    nuls += QByteArray(100, '\0');
    QTest::newRow("NUL bytes") << nuls << 0 << "1 line";
    QTest::newRow("NUL bytes in rows of 16") << nuls << 16 << "263 lines";
    const QByteArray odd("caf\xe9\rna\xefve\r\xff\xfe alpha\r\xc3\xa9t\xc3\xa9");
    QTest::newRow("invalid UTF-8, CR-only line ends") << odd << 0 << "1 line";
    QTest::newRow("invalid UTF-8 in rows of 1") << odd << 1 << QString::number(odd.size()) + " lines";
  }

  void oddFilesAreShown() {
    QFETCH(QByteArray, content);
    QFETCH(int, hexWidth);
    QFETCH(QString, lines);
    ReviewFixture review;
    review.folder.Write("odd.txt", content);
    review.Prepare("alpha", "omega");
    review.engine().set_view_hex_width(hexWidth);
    ModalAnswerer answers;
    QString label;
    bool painted = false;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      PaintNow(viewer);  // what the user sees before a click
      label = viewer->controls().labLine->text();
      // Shown: the match made current, painted where the list says.
      viewer->controls().comNext->click();
      painted = MatchPainted(review.engine(), viewer->view(), 0);
    });
    answers.Press(kViewer, "comDoFile");
    review.Replace();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(label, lines);
    QVERIFY(painted);
    QByteArray replaced = content;
    replaced.replace("alpha", "omega");
    QCOMPARE(review.folder.Read("odd.txt"), replaced);
  }

  // The run's rewrite refuses a file that changed while it was reviewed.
  void aFileChangedDuringItsReviewIsLeftAlone() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha");
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget*) { review.folder.Write("a.txt", "alpha, edited meanwhile"); });
    answers.Press(kViewer, "comDoFile");
    review.Replace();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(review.folder.Read("a.txt"), QByteArray("alpha, edited meanwhile"));
    QCOMPARE(review.engine().GetCount(ErrorList), 1);
  }

  // The second press of a double click on Continue reaches the viewer of
  // the next file: it decides nothing there.
  void aDecisionClickedTwiceDecidesOneFile() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha");
    review.folder.Write("b.txt", "alpha");
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    answers.Press(kViewer, "comDoFile");
    int status_after_second_press = 99;
    answers.Do(kViewer, [&](QWidget* window) {
      QPushButton* button = Viewer(window)->controls().comDoFile;
      const QPointF at = button->rect().center();
      QMouseEvent press(QEvent::MouseButtonDblClick, at, button->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(button, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(button, &release);
      status_after_second_press = Viewer(window)->isVisible() ? Viewer(window)->m_status : 99;
    });
    answers.Press(kViewer, "comSkipFile");
    review.Replace();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(status_after_second_press, -1);
    QCOMPARE(review.folder.Read("a.txt") + review.folder.Read("b.txt"), QByteArray("omegaalpha"));
  }

  // A run searching only inside the exclusion pattern's matches: a rebuild
  // of the view (another separator, the hexadecimal dump) keeps showing the
  // match instead of painting it over as an excluded area.
  void aRebuildKeepsTheRunsInsideFlag() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha [alpha] alpha");
    review.Prepare("alpha", "omega");
    QCOMPARE(review.engine().SetExclusionPattern("[alpha]", false), 1);
    ModalAnswerer answers;
    QStringList shown;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      Engine& engine = review.engine();
      shown << QStringLiteral("matches %1").arg(engine.GetCount(MatchList));
      shown << QStringLiteral("shown %1").arg(MatchPainted(engine, viewer->view(), 0));
      viewer->controls().optCrLf->click();
      shown << QStringLiteral("after CrLf %1").arg(MatchPainted(engine, viewer->view(), 0));
      viewer->controls().chkHexa->setChecked(true);
      shown << QStringLiteral("after hexadecimal %1").arg(MatchPainted(engine, viewer->view(), 0));
    });
    answers.Press(kViewer, "comSkipFile");
    FindOptions options;
    options.review = true;
    options.inside = true;
    review.engine().FindString(options);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown, (QStringList{"matches 1", "shown 1", "after CrLf 1", "after hexadecimal 1"}));
  }

  // While one of the viewer's own engine calls runs (Apply rebuilding the
  // view of a large file, the window left open), a repaint asked meanwhile
  // (an expose, say) waits until the call has returned: the screen keeps
  // the view's last picture, the file with its matches, rather than
  // flashing the bare background.
  void theScreenKeepsTheViewDuringItsOwnCall() {
    ReviewFixture review;
    review.folder.Write("big.txt", QByteArray("a line with alpha\n").repeated(20000));
    review.Prepare("alpha", "omega");
    PollStepsHost host(review.program.app());
    QWidget* rows = nullptr;
    int first_poll = 0;  // of the viewer's call
    QImage before, during;
    host.at_poll = [&](int poll) {
      if (first_poll == 0 || poll < first_poll) return;
      if (poll == first_poll) {
        before = OnScreen(rows);
        rows->update();
      } else if (poll == first_poll + 1) {
        during = OnScreen(rows);  // the events of the poll before have run
      }
    };
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      viewer->controls().chkHexa->setChecked(true);
      PaintNow(viewer);
      rows = viewer->view()->viewport();
      first_poll = host.polls() + 1;
      viewer->controls().comHexNbr->click();
      first_poll = 0;
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(!during.isNull(), "the call polled too few times");
    QVERIFY2(Colours(before) > 2, "the view showed no text before the call");
    QVERIFY2(during == before, "the screen lost the view's picture while the call ran");
  }

  // Pictures of the viewer to look at (TENVIK_CAPTURE_DIR): text lines
  // with line numbers, kept, dropped and current matches; then the
  // hexadecimal dump of the same file.
  void pictures() {
    ReviewFixture review;
    review.folder.Write("picture.txt", ViewerPictureText());
    review.Prepare("alpha", "omega");
    ModalAnswerer answers;
    bool painted_text = false, painted_hex = false;
    QSize view_growth, list_growth;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      PaintNow(viewer);
      viewer->matchList()->SetActiveItem(1);
      QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_Space);  // match 2 dropped
      viewer->controls().comNext->click();                          // match 2 current
      viewer->controls().comNext->click();                          // match 3 current
      painted_text = MatchPainted(review.engine(), viewer->view(), 2);
      CaptureWindow(window, "match_viewer_text");
      viewer->controls().chkHexa->setChecked(true);
      viewer->controls().comNext->click();
      painted_hex = MatchPainted(review.engine(), viewer->view(), 1);
      CaptureWindow(window, "match_viewer_hex");
      // Larger: the list takes a quarter of the growth, the view the rest;
      // the rows of options and buttons move down with the bottom edge.
      const QSize view_before = viewer->view()->size();
      const QSize list_before = viewer->controls().picMatch->size();
      window->resize(window->size() + QSize(240, 160));
      QCoreApplication::processEvents();
      view_growth = viewer->view()->size() - view_before;
      list_growth = viewer->controls().picMatch->size() - list_before;
      viewer->controls().chkHexa->setChecked(false);
      CaptureWindow(window, "match_viewer_larger");
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(painted_text);
    QVERIFY(painted_hex);
    QCOMPARE(list_growth, QSize(60, 160));
    QCOMPARE(view_growth, QSize(180, 160));
  }
};

TENVIK_PROGRAM_TEST_MAIN(MatchViewerInputTest)
#include "match_viewer_input_test.moc"
