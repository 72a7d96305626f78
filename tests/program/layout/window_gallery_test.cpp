// Every window of the program besides the main window (main_window_layout_test
// looks at that one), opened the way its command opens it over small fixture
// data (the resizable ones through layout/window_openers.h), and looked at:
// no cut caption, no overlapping controls, nothing outside its window
// (support/layout_check.h). With TENVIK_CAPTURE_DIR set
// (scripts/capture_windows.sh), each window's picture is saved there as
// <window>.png, to be looked at by a person.
//
// The same windows, and the main window on each of its tabs, are then met
// as a keyboard-only user and a screen reader meet them: presented as a
// window, every control Tab reaches named, and Tab going round them all in
// reading order (support/access_check.h).
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "layout/every_window.h"
#include "support/access_check.h"
#include "support/layout_check.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// One font size in a window: each visible control's text is in the
// window's size. The splash's title and platform stand out by design, the
// file properties' details are in Arial at 7.5 points by design, and the
// menus and status bars are the desktop's.
QStringList FontSizeProblems(const QWidget* window) {
  const QStringList headings = {"lblTitle", "lblPlatform"};
  const bool designed_boxes = window->objectName() == QLatin1String("frmProperties");
  QStringList problems;
  const qreal size = window->font().pointSizeF();
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty() || headings.contains(control->objectName())) continue;
    if (designed_boxes && control->inherits("QLineEdit")) continue;
    if (control->inherits("QMenuBar") || control->inherits("QStatusBar") || control->inherits("QMenu")) continue;
    if (control->font().pointSizeF() != size) {
      problems << QStringLiteral("%1 is in %2 points, the window in %3")
                      .arg(control->objectName())
                      .arg(control->font().pointSizeF())
                      .arg(size);
    }
  }
  return problems;
}

// What a look at the layout finds wrong: the layout check and the font sizes.
QStringList LooksWrong(QWidget* window) { return LayoutProblems(window) + FontSizeProblems(window); }

// What the looks found wrong, one line per problem, each naming its picture.
// A look at the layout keeps the window's picture.
class Looker {
 public:
  explicit Looker(QStringList (*check)(QWidget*) = LooksWrong) : check_(check) {}
  void operator()(QWidget* window, const QString& picture) {
    QVERIFY2(window != nullptr, qPrintable(picture));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    for (const QString& problem : check_(window)) {
      problems << picture + ": " + problem;
      qInfo().noquote() << problems.last();  // every line, where a failure message is cut short
    }
    if (check_ == LooksWrong) CaptureWindow(window, qPrintable(picture));
  }
  QStringList problems;

 private:
  QStringList (*check_)(QWidget*);
};

// Windows whose Tab order is designed, not the reading order: the undo
// window starts at Cancel; the find window goes from the text to where
// and how to look, then to its buttons.
bool HasDesignedTabOrder(const GalleryWindow& window) {
  return window.name == QLatin1String("undo") || window.name == QLatin1String("find in file list");
}

}  // namespace

class WindowGalleryTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowLooksRight_data() {
    QTest::addColumn<int>("window");
    for (int i = 0; i < int(EveryOtherWindow().size()); ++i) QTest::newRow(EveryOtherWindow()[i].name) << i;
  }

  void everyWindowLooksRight() {
    QFETCH(int, window);
    Looker look;
    EveryOtherWindow()[window].open([&](QWidget* shown, const QString& picture) { look(shown, picture); });
    QVERIFY2(look.problems.isEmpty(), qPrintable(QString::number(look.problems.size()) + " problems"));
  }

  void everyWindowIsReachedAndNamed_data() {
    everyWindowLooksRight_data();
    QTest::newRow(kMainWindowTabs.name) << -1;
  }

  void everyWindowIsReachedAndNamed() {
    QFETCH(int, window);
    const GalleryWindow& shown = window < 0 ? kMainWindowTabs : EveryOtherWindow()[window];
    Looker look(HasDesignedTabOrder(shown) ? AccessProblemsInDesignedOrder : AccessProblems);
    shown.open([&](QWidget* window, const QString& picture) { look(window, picture); });
    QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems.join(QLatin1Char('\n'))));
  }
};

TENVIK_PROGRAM_TEST_MAIN(WindowGalleryTest)
#include "window_gallery_test.moc"
