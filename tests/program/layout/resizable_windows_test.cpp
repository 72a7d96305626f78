// The windows besides the main window that own a proportional resizer
// (main_window_layout_test looks at that one), opened over fixture data and
// resized as a user resizes them: any path of resizes that ends at one size
// gives the layout reached in one step, each splitter bar at either of its
// limits leaves every control whole and inside its frame, and so does the
// least height a window may be lowered to where no room is left for it.
#include <QTest>
#include <optional>

#include "layout/window_openers.h"
#include "services/windows/squeeze.h"
#include "support/layout_check.h"
#include "support/program_test_main.h"
#include "support/resize_paths.h"
#include "support/splitter_drag.h"
#include "support/window_capture.h"

using namespace tenvik::testing;
using tenvik::program::LeastSqueezedSize;
using tenvik::program::Squeeze;

namespace {

struct ResizableWindow {
  const char* name;
  void (*open)(const WindowVisit&);
};

const ResizableWindow kWindows[] = {
    {"match viewer", OpenMatchViewer}, {"results", OpenResults},     {"undo", OpenUndo},
    {"properties", OpenProperties},    {"statistics", OpenStatistics},
};

// Paths of sizes as changes from the window's least size.
void AddPathRows() {
  const QSize none(0, 0);
  const QSize larger(100, 100);
  struct Path {
    const char* name;
    QList<QSize> changes;
  };
  const Path paths[] = {
      {"1 px a hundred times, then back at once", StepsBetween(none, larger) + QList<QSize>{none}},
      {"1 px a hundred times", StepsBetween(none, larger)},
      {"at once, then back 1 px at a time, four rounds", GrowAtOnceShrinkSlowly(none, QSize(120, 90), 4)},
  };
  for (int window = 0; window < int(std::size(kWindows)); ++window) {
    for (const Path& path : paths) {
      QTest::addRow("%s: %s", kWindows[window].name, path.name) << window << path.changes;
    }
  }
}

QString Lines(const QStringList& lines) { return lines.join(QLatin1String("; ")); }

}  // namespace

class ResizableWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void anyPathGivesOneLayout_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QList<QSize>>("changes");
    AddPathRows();
  }

  void anyPathGivesOneLayout() {
    QFETCH(int, window);
    QFETCH(QList<QSize>, changes);
    kWindows[window].open([&](QWidget* shown, const QString& picture) {
      QVERIFY(QTest::qWaitForWindowExposed(shown));
      const QSize least = shown->size();
      const ControlPlaces designed = PlacesOf(shown);
      QList<QSize> path;
      for (const QSize& change : changes) path << least + change;
      QString refused;
      QVERIFY2(WalkPath(shown, path, &refused), qPrintable(refused));
      const ControlPlaces walked = PlacesOf(shown);
      const QStringList problems = LayoutProblems(shown);
      QVERIFY2(problems.isEmpty(), qPrintable(picture + ": " + Lines(problems)));
      // The same size reached in one step from the least size.
      QVERIFY(ResizeNow(shown, least));
      QVERIFY2(PlaceDifferences(PlacesOf(shown), designed).isEmpty(),
               qPrintable(picture + ", back at its least size: " +
                          Lines(PlaceDifferences(PlacesOf(shown), designed))));
      QVERIFY(ResizeNow(shown, path.last()));
      const QStringList moved = PlaceDifferences(walked, PlacesOf(shown));
      QVERIFY2(moved.isEmpty(), qPrintable(picture + ": " + Lines(moved)));
    });
  }

  // Where other windows leave it no room, a window whose lists take the
  // change of its height is made lower, down to its least squeezed size:
  // every control there still whole, inside its frame and apart from the
  // others (the match viewer in both its layouts).
  void loweredToItsLeastSize_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("match viewer") << 0;
    QTest::newRow("results") << 1;
  }

  void loweredToItsLeastSize() {
    QFETCH(int, window);
    std::optional<int> opened_height;  // the viewer comes twice, lowered the second time
    kWindows[window].open([&](QWidget* shown, const QString& picture) {
      QVERIFY(QTest::qWaitForWindowExposed(shown));
      if (!opened_height) opened_height = shown->height();
      const QSize least = LeastSqueezedSize(shown);
      QVERIFY2(least.height() < *opened_height, qPrintable(picture + ": not made lower"));
      QCOMPARE(least.width(), shown->width());
      Squeeze(shown, least);
      QTRY_COMPARE(shown->size(), least);
      CaptureWindow(shown, qPrintable(picture + "-lowered"));
      const QStringList problems = LayoutProblems(shown);
      QVERIFY2(problems.isEmpty(), qPrintable(picture + ": " + Lines(problems)));
    });
  }

  // Each bar dragged as far as it goes either way, at the window's least
  // size or in a larger window that then shrinks (which pulls the bar back
  // within its margins).
  void everyBarAtItsLimits_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("grip");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("shrunk");
    struct Bar {
      int window;
      const char* grip;
      bool sideways;
    };
    const Bar bars[] = {{0, "picSplitV1", true}, {1, "picSplitH1", false}};
    for (const Bar& bar : bars) {
      for (BarEnd end : {BarEnd::kStart, BarEnd::kEnd}) {
        for (bool shrunk : {false, true}) {
          QTest::addRow("%s, %s %s%s", kWindows[bar.window].name, bar.grip,
                        end == BarEnd::kStart ? "to its start" : "to its end",
                        shrunk ? ", then the window shrinks" : "")
              << bar.window << QString::fromLatin1(bar.grip) << bar.sideways << int(end) << shrunk;
        }
      }
    }
  }

  void everyBarAtItsLimits() {
    QFETCH(int, window);
    QFETCH(QString, grip);
    QFETCH(bool, sideways);
    QFETCH(int, end);
    QFETCH(bool, shrunk);
    bool done = false;  // the match viewer is handed over twice
    kWindows[window].open([&](QWidget* shown, const QString& picture) {
      if (std::exchange(done, true)) return;
      QVERIFY(QTest::qWaitForWindowExposed(shown));
      auto* bar = shown->findChild<QWidget*>(grip);
      QVERIFY(bar != nullptr);
      const QSize least = shown->size();
      if (shrunk) QVERIFY(ResizeNow(shown, least + QSize(240, 180)));
      DragBarToItsLimit(shown, bar, sideways, BarEnd(end));
      const QRect at_limit = bar->geometry();
      DragBarToItsLimit(shown, bar, sideways, BarEnd(end));
      QCOMPARE(bar->geometry(), at_limit);  // it goes no further
      if (shrunk) QVERIFY(WalkPath(shown, StepsBetween(shown->size(), least, 10)));
      const QStringList problems = LayoutProblems(shown);
      const QString name = picture + "-" + grip + (end == int(BarEnd::kStart) ? "-start" : "-end") +
                           (shrunk ? "-shrunk" : "");
      CaptureWindow(shown, qPrintable(name));
      QVERIFY2(problems.isEmpty(), qPrintable(picture + ": " + Lines(problems)));
    });
  }
};

TENVIK_PROGRAM_TEST_MAIN(ResizableWindowsTest)
#include "resizable_windows_test.moc"
