// Splitter bars dragged as a user drags them (QTest mouse events on the
// window): the ghost follows the pointer within the margins, and the
// release moves the bar and the panels by the distance dragged.
#include <QFrame>
#include <QTest>

#include "services/layout/resizer.h"
#include "services/layout/splitter_bar.h"
#include "services/windows/twips.h"
#include "support/program_test_main.h"
#include "support/resize_paths.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::PlaceDifferences;
using tenvik::testing::PlacesOf;
using tenvik::testing::StepsBetween;

namespace {

QWidget* Control(QWidget* parent, const char* name, const char* tag, QRect geometry) {
  auto* control = new QFrame(parent);
  control->setObjectName(name);
  control->setProperty("Tag", QString::fromLatin1(tag));
  control->setGeometry(geometry);
  control->setFrameShape(QFrame::Box);
  return control;
}

// The match viewer's layout: a list on the left, the view on the right, a
// sideways bar between them; and a second, up-and-down bar in the right
// panel between its top and bottom halves.
struct SplitWindow {
  QWidget window;
  Resizer resizer;
  SplitterBar across;  // moves sideways
  SplitterBar down;    // moves up and down
  QWidget *container, *left, *right, *bar, *ghost, *inner;
  QWidget *top, *bottom, *hbar, *hghost;

  SplitWindow() {
    window.setObjectName("frmSplitTest");
    window.resize(600, 400);
    container = Control(&window, "fraContent", "0,0,1,1", {0, 0, 600, 400});
    left = Control(container, "picLeft", "0,0,1/4,1", {0, 0, 150, 400});
    right = Control(container, "picRight", "1/4,0,3/4,1", {156, 0, 444, 400});
    inner = Control(right, "picInner", "0,0,1,1", {10, 10, 424, 100});
    bar = Control(container, "picSplitV1", "1/4,1/2,0,0", {150, 190, 6, 20});
    ghost = Control(container, "picSplitVS1", "1/4,0,0,1", {150, 0, 6, 400});
    top = Control(right, "picTop", "0,0,1,1/2", {10, 120, 424, 130});
    bottom = Control(right, "picBottom", "0,1/2,1,1/2", {10, 256, 424, 134});
    hbar = Control(right, "picSplitH1", "1/2,1/2,0,0", {200, 250, 24, 6});
    hghost = Control(right, "picSplitHS1", "0,1/2,1,0", {10, 250, 424, 6});
    resizer.Frm = &window;
    resizer.Initialize(true, true, true, true);

    across.m_resizer = &resizer;
    across.m_do_x = true;
    across.m_limit_l = 1500;  // 100 pixels
    across.m_limit_r = 3000;  // 200 pixels
    across.set_container(container);
    across.set_anchor(bar);
    across.set_splitter(ghost);
    across.Add_left(left);
    across.Add_Right(right);
    across.AttachMouse();

    down.m_resizer = &resizer;
    down.m_do_y = true;
    down.m_limit_t = 1500;
    down.m_limit_b = 1500;
    down.set_container(right);
    down.set_anchor(hbar);
    down.set_splitter(hghost);
    down.Add_Top(top);
    down.Add_Bottom(bottom);
    down.AttachMouse();
  }

  // The window's resize handler.
  void LayOut() {
    resizer.Resize();
    for (SplitterBar* splitter : {&across, &down}) {
      splitter->adjust_splitter();
      splitter->Resize();
      splitter->set_stop();
    }
    resizer.resize_controls();
  }

  // Walks the window through `sizes`, laying it out at each.
  void Walk(const QList<QSize>& sizes) {
    for (const QSize& size : sizes) {
      window.resize(size);
      LayOut();
    }
  }

  QWindow* handle() { return window.windowHandle(); }
  QPoint At(QWidget* widget, QPoint point) { return widget->mapTo(&window, point); }
  // Presses on the middle of `grip`, moves by `delta` and releases.
  void Drag(QWidget* grip, QPoint delta, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint start = At(grip, grip->rect().center());
    QTest::mousePress(handle(), button, {}, start);
    QTest::mouseMove(handle(), start + delta / 2);
    QTest::mouseMove(handle(), start + delta);
    QTest::mouseRelease(handle(), button, {}, start + delta);
  }
};

}  // namespace

class SplitterTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QCOMPARE(TwipsToPixels(1500), 100); }

  // Panels before the bar grow, panels after it move and shrink, the bar
  // moves, and the controls inside follow their factors.
  void dragSideways() {
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.Drag(w.bar, QPoint(30, 0));
    QCOMPARE(w.left->geometry(), QRect(0, 0, 180, 400));
    QCOMPARE(w.right->geometry(), QRect(186, 0, 414, 400));
    QCOMPARE(w.bar->geometry(), QRect(180, 190, 6, 20));
    QCOMPARE(w.inner->geometry(), QRect(10, 10, 394, 100));
    QVERIFY(w.bar->isVisible());
    QVERIFY(!w.ghost->isVisible());
    QVERIFY(!w.across.dragging());
    CaptureWindow(&w.window, "splitter_dragged");
  }

  // While the button is held the bar is hidden and the ghost follows the
  // pointer; vertical movement of a sideways bar is ignored.
  void ghostFollowsThePointer() {
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint start = w.At(w.bar, w.bar->rect().center());
    QTest::mousePress(w.handle(), Qt::LeftButton, {}, start);
    QVERIFY(!w.bar->isVisible());
    QVERIFY(w.ghost->isVisible());
    QTest::mouseMove(w.handle(), start + QPoint(-20, 50));
    QCOMPARE(w.ghost->pos(), QPoint(130, 0));
    QCOMPARE(w.left->width(), 150);  // nothing else moves before the release
    QTest::mouseRelease(w.handle(), Qt::LeftButton, {}, start + QPoint(-20, 50));
    QCOMPARE(w.left->geometry(), QRect(0, 0, 130, 400));
    QCOMPARE(w.bar->geometry(), QRect(130, 190, 6, 20));
  }

  // The pointer stays 100 pixels (1500 twips) from the left edge and 200
  // from the right edge of the container.
  void dragStopsAtTheMargins_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("leftWidth");
    QTest::newRow("past the left margin") << -120 << 100;
    QTest::newRow("past the right margin") << 400 << 400;
    QTest::newRow("within both") << 60 << 210;
  }
  void dragStopsAtTheMargins() {
    QFETCH(int, dx);
    QFETCH(int, leftWidth);
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Grab the bar at its left edge, where the margin is measured.
    const QPoint start = w.At(w.bar, QPoint(0, 10));
    QTest::mousePress(w.handle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(w.handle(), start + QPoint(dx, 0));
    QTest::mouseRelease(w.handle(), Qt::LeftButton, {}, start + QPoint(dx, 0));
    QCOMPARE(w.left->width(), leftWidth);
    QCOMPARE(w.right->x(), leftWidth + 6);
    QCOMPARE(w.right->width(), 600 - leftWidth - 6);
  }

  void dragUpAndDown() {
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.Drag(w.hbar, QPoint(15, 40));
    QCOMPARE(w.top->geometry(), QRect(10, 120, 424, 170));
    QCOMPARE(w.bottom->geometry(), QRect(10, 296, 424, 94));
    QCOMPARE(w.hbar->geometry(), QRect(200, 290, 24, 6));
  }

  // A right-button drag, and a release without a move, leave everything.
  void dragsThatChangeNothing() {
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.Drag(w.bar, QPoint(40, 0), Qt::RightButton);
    QCOMPARE(w.left->width(), 150);
    QVERIFY(w.bar->isVisible());
    w.Drag(w.bar, QPoint(0, 0));
    QCOMPARE(w.left->width(), 150);
    QCOMPARE(w.bar->x(), 150);
    QVERIFY(w.bar->isVisible());
    QVERIFY(!w.ghost->isVisible());
  }

  // After a resize the bar is pulled back within its margins, and the
  // panels with it.
  void resizePullsTheBarBack() {
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.Drag(w.bar, QPoint(240, 0));
    QCOMPARE(w.bar->x(), 390);
    // Lower the least size, as a window does when a panel goes away.
    w.resizer.InitW = 400;
    w.window.resize(440, 400);
    w.LayOut();
    // 440 less the right margin of 200 pixels.
    QCOMPARE(w.bar->x(), 240);
    QCOMPARE(w.left->width(), 240);
    QCOMPARE(w.right->geometry(), QRect(246, 0, 194, 400));
    QVERIFY(w.bar->isVisible());
  }

  // A drag and the resizes around it give one layout, whatever their order
  // and however small the steps: the drag moves the panels by exactly its
  // distance, the resizes by the factors of the whole change.
  void dragAndResizesInAnyOrder() {
    const QSize larger(661, 437);
    SplitWindow first;
    first.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.window));
    first.Drag(first.bar, QPoint(30, 0));
    first.Drag(first.hbar, QPoint(0, -12));
    first.Walk(StepsBetween(first.window.size(), larger));
    SplitWindow second;
    second.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second.window));
    second.Walk({larger});
    second.Drag(second.bar, QPoint(30, 0));
    second.Drag(second.hbar, QPoint(0, -12));
    const QStringList moved = PlaceDifferences(PlacesOf(&first.window), PlacesOf(&second.window));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join("; ")));
  }

  // A bar that a smaller window pulled back within its margins goes back to
  // where the user put it when the window grows again.
  void aPulledBackBarReturns() {
    SplitWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.resizer.InitW = 400;  // lower the least size, as in resizePullsTheBarBack
    w.Walk({QSize(800, 400)});
    w.Drag(w.bar, QPoint(200, 0));
    const tenvik::testing::ControlPlaces dragged = PlacesOf(&w.window);
    w.Walk(StepsBetween(QSize(800, 400), QSize(440, 400), 7));
    QCOMPARE(w.bar->x(), 240);  // held by the right margin
    w.Walk(StepsBetween(QSize(440, 400), QSize(800, 400), 5));
    const QStringList moved = PlaceDifferences(PlacesOf(&w.window), dragged);
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join("; ")));
  }

  void missingPartsRefuse() {
    SplitWindow w;
    SplitterBar lone;
    QVERIFY(!lone.set_anchor(w.bar));  // no resizer
    lone.m_resizer = &w.resizer;
    QWidget stranger;
    QVERIFY(!lone.set_anchor(&stranger));
    QVERIFY(!lone.set_start());
  }
};

TENVIK_PROGRAM_TEST_MAIN(SplitterTest)
#include "splitter_test.moc"
