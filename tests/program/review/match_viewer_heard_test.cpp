// What a screen reader hears while a keyboard-only user reviews matches
// with Space on the viewer's arrows, where Qt's accessibility is active
// (X11 with the accessibility bus; ctest starts this test through
// scripts/with_accessibility_bus.sh): the events are caught on their way to
// the bus. Each Space is heard as the view's selection moving to the match
// now under review and as the arrow with the focus reading that match's
// number of the total and its line (told again where the focus stays on
// it, as a reader tells a focus only where it moves); never on the list's
// row, which the arrows make current without giving it the focus. Each
// file's review opens with the window told by its file's name.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <utility>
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
    QString told =
        QStringLiteral("focus %1%2").arg(cell ? "row " : "", iface->text(QAccessible::Name));
    // What a reader reads after the arrows' names: the match under review.
    if (qobject_cast<QPushButton*>(event->object()) != nullptr) {
      told += QStringLiteral(" (%1)").arg(iface->text(QAccessible::Description));
    }
    Heard().push_back(told);
  } else if (event->type() == QAccessible::NameChanged &&
             qobject_cast<MatchWindow*>(event->object())) {
    Heard().push_back(QStringLiteral("window named %1").arg(iface->text(QAccessible::Name)));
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

// The viewer's activations the accessibility bus tells (from Qt's
// activation events the desktop causes), each with the name the window
// has then, and which window it is for a reader: a reader tells a window's
// activation only where it is another than the one it holds active, by
// its identity on the bus (window 1, window 2, ...). A window that lost
// the keyboard to none and got it back (a loaded machine's X server may
// tell a loss before the gain that follows it) is still the one the
// reader holds: it is not told again. One that lost it to another window
// of the program is, and so is a viewer shown again for the next file,
// which the bus knows by another identity.
class ActivationsHeard : public QObject {
 public:
  ActivationsHeard() { qApp->installEventFilter(this); }
  ~ActivationsHeard() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowActivate || !event->spontaneous() || !watched->isWidgetType() ||
        !static_cast<QWidget*>(watched)->isWindow()) {
      return false;
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    if (std::exchange(held_, id) == id) return false;
    if (qobject_cast<MatchWindow*>(watched) != nullptr) {
      if (!ids_.contains(id)) ids_ << id;
      Heard().push_back(QStringLiteral("window %1 %2 active")
                            .arg(ids_.indexOf(id) + 1)
                            .arg(iface->text(QAccessible::Name)));
    }
    return false;
  }

 private:
  QList<QAccessible::Id> ids_;
  QAccessible::Id held_ = 0;  // the window the reader holds active
};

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
        // Which of the two comes first depends on when the desktop hands
        // the key over: each key is heard as one focus and one selection.
        heard.sort();
        steps << QStringLiteral("Space on %1: %2")
                     .arg(press < 3 ? "Next" : "Previous", heard.join(QStringLiteral(", ")));
      }
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(
        steps.join(QLatin1Char('\n')),
        QStringLiteral(
            "Space on Next: focus Next match (Match 2 of 4, line 2), selection in \"2 alpha two\"\n"
            "Space on Next: focus Next match (Match 3 of 4, line 3), selection in \"3 alpha "
            "three\"\n"
            "Space on Next: focus Previous match (Match 4 of 4, line 4), selection in \"4 alpha "
            "four\"\n"
            "Space on Previous: focus Previous match (Match 3 of 4, line 3), selection in \"3 "
            "alpha three\"\n"
            "Space on Previous: focus Previous match (Match 2 of 4, line 2), selection in \"2 "
            "alpha two\"\n"
            "Space on Previous: focus Next match (Match 1 of 4, line 1), selection in \"1 alpha "
            "one\""));
  }

  // The first Tab onto "Next match" as the review opens reads the match
  // the arrows step from, the first, and its line, not the arrow's tip;
  // in a file whose first match lies below the first page too.
  void theFirstTabOntoAnArrowTellsTheFirstMatch_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("heard");
    QTest::newRow("on the first page") << FourMatchLines() << "focus Next match (Match 1 of 4, line 1)";
    QTest::newRow("below the first page")
        << QByteArray("plain\n").repeated(200) + FourMatchLines()
        << "focus Next match (Match 1 of 4, line 201)";
  }

  void theFirstTabOntoAnArrowTellsTheFirstMatch() {
    QFETCH(QByteArray, content);
    QFETCH(QString, heard);
    ReviewFixture review;
    review.folder.Write("a.txt", content);
    review.Prepare("alpha", "omega");
    QStringList told;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      QTRY_VERIFY(QGuiApplication::focusWindow() == viewer->windowHandle());
      QWidget* before = viewer->controls().comNext->previousInFocusChain();
      while (!before->isEnabled() || (before->focusPolicy() & Qt::TabFocus) == 0) {
        before = before->previousInFocusChain();
      }
      before->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      Heard().clear();
      QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
      QCoreApplication::processEvents();
      told = QStringList(Heard().begin(), Heard().end());
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(told, QStringList{heard});
  }

  // Two files reviewed in turn, the first skipped by Space on Skip: each
  // review opens with its own file's name told for the window a reader
  // announces, before the focus in it, as the first one does.
  void eachReviewIsToldUnderItsFilesName() {
    ReviewFixture review;
    review.folder.Write("a.txt", "alpha one\n");
    review.folder.Write("b.txt", "two alpha\n");
    review.Prepare("alpha", "omega");
    ActivationsHeard activations;
    QStringList reviews;
    ModalAnswerer answers;
    Heard().clear();
    for (const char* file : {"a.txt", "b.txt"}) {
      answers.Do(kViewer, [&reviews, file](QWidget* window) {
        QTRY_VERIFY(QGuiApplication::focusWindow() == window->windowHandle());
        QTest::qWait(200);  // all told that its opening tells
        QStringList heard(Heard().begin(), Heard().end());
        reviews << QStringLiteral("%1: %2").arg(file, heard.join(QStringLiteral(", ")));
        Viewer(window)->controls().comSkipFile->setFocus(Qt::TabFocusReason);
        Heard().clear();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
      });
    }
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    const QString a = review.folder.path() + "/a.txt";
    const QString b = review.folder.path() + "/b.txt";
    QCOMPARE(reviews.join(QLatin1Char('\n')),
             QStringLiteral("a.txt: window named %1, window 1 %1 active, focus row 1\n"
                            "b.txt: window named %2, window 2 %2 active, focus row 1")
                 .arg(a, b));
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(MatchViewerHeardTest)
#include "match_viewer_heard_test.moc"
