// What a screen reader hears while a keyboard-only user reviews matches
// with Space on the viewer's arrows, where Qt's accessibility is active
// (X11 with the accessibility bus; ctest starts this test through
// scripts/with_accessibility_bus.sh): the events are caught on their way to
// the bus. Each Space is heard as the view's selection moving to the match
// now under review; the focus is told only where it moves (to the other
// arrow at either end), never on the list's row, which the arrows make
// current without giving it the focus.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <vector>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/reader_listener.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// What the reader is told, as a line: a focus on a control (or a list's
// row), or the view's selection moved.
std::vector<QString>& Heard() {
  static std::vector<QString> heard;
  return heard;
}

void Listen(QAccessibleEvent* event) {
  QAccessibleInterface* iface = event->accessibleInterface();
  if (iface == nullptr) return;
  if (event->type() == QAccessible::Focus) {
    const bool cell = iface->tableCellInterface() != nullptr;
    Heard().push_back(QStringLiteral("focus %1%2").arg(cell ? "row " : "", iface->text(QAccessible::Name)));
  } else if (event->type() == QAccessible::TextSelectionChanged &&
             qobject_cast<MatchViewWidget*>(event->object()) != nullptr) {
    const auto* moved = static_cast<QAccessibleTextSelectionEvent*>(event);
    QAccessibleTextInterface* text = iface->textInterface();
    const QString all = text != nullptr ? text->text(0, text->characterCount()) : QString();
    // The line the selection stands in: which match it is.
    const int line_start = all.lastIndexOf(QLatin1Char('\n'), moved->selectionStart() - 1) + 1;
    const int line_end = all.indexOf(QLatin1Char('\n'), moved->selectionStart());
    Heard().push_back(QStringLiteral("selection in \"%1\"")
                          .arg(all.mid(line_start, line_end < 0 ? -1 : line_end - line_start)));
  }
}

}  // namespace

class MatchViewerHeardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (const QString why = WhyNoReaderListens(); !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY2(ListenAsAReader(&Listen), "accessibility never became active on the bus");
  }

  void spaceOnTheArrowsIsHeardAsTheMatchUnderReview() {
    ReviewFixture review;
    review.folder.Write("a.txt", FourMatchLines());
    review.Prepare("alpha", "omega");
    QStringList steps;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      FocusOnNextMatch(viewer);
      PaintNow(viewer);
      QCoreApplication::processEvents();
      for (int press = 0; press < 6; ++press) {
        Heard().clear();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
        PaintNow(viewer);
        QCoreApplication::processEvents();  // the selection is told after the frame
        QStringList heard(Heard().begin(), Heard().end());
        steps << QStringLiteral("Space on %1: %2")
                     .arg(press < 3 ? "Next" : "Previous", heard.join(QStringLiteral(", ")));
      }
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(steps.join(QLatin1Char('\n')),
             QStringLiteral("Space on Next: selection in \"2 alpha two\"\n"
                            "Space on Next: selection in \"3 alpha three\"\n"
                            "Space on Next: focus Previous match, selection in \"4 alpha four\"\n"
                            "Space on Previous: selection in \"3 alpha three\"\n"
                            "Space on Previous: selection in \"2 alpha two\"\n"
                            "Space on Previous: focus Next match, selection in \"1 alpha one\""));
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(MatchViewerHeardTest)
#include "match_viewer_heard_test.moc"
