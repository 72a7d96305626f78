// The proportional resizer on a small window: each control takes the
// shares of the window's change that its "Tag" names, in int pixels.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include "services/layout/resizer.h"
#include "support/program_test_main.h"
#include "support/resize_paths.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::GrowAtOnceShrinkSlowly;
using tenvik::testing::PlaceDifferences;
using tenvik::testing::PlacesOf;
using tenvik::testing::StepsBetween;
using tenvik::testing::TestProgram;

namespace {

// Each control gets its rule as a string property named "Tag"; the parent owns it, so it goes when
// the window does.
QWidget* Control(QWidget* parent, const char* name, const char* tag, QRect geometry) {
  auto* control = new QWidget(parent);
  control->setObjectName(name);
  control->setProperty("Tag", QString::fromLatin1(tag));
  control->setGeometry(geometry);
  return control;
}

// A 400 x 300 window with one control of each kind of rule.
struct LayoutWindow {
  // Declared before the resizer, so the resizer, which holds a pointer to this window, is
  // destroyed first.
  QWidget window;
  Resizer resizer;

  LayoutWindow() {
    window.setObjectName("frmResizeTest");
    window.resize(400, 300);
    // Tag fields, as the rows of factors read them: share of the width change added to left, share
    // of the height change added to top, share of the width change added to width, share of the
    // height change added to height.
    Control(&window, "picHalfRight", "1/2,0,0,0", {10, 10, 50, 20});
    Control(&window, "picAll", "0,0,1,1", {10, 40, 100, 50});
    Control(&window, "picCorner", "1,1,0,0", {340, 250, 50, 40});
    Control(&window, "picLowerHalf", "0,1/2,1,1/2", {10, 100, 100, 60});
    Control(&window, "picThird", "1/3,0,2/3,1", {120, 10, 90, 60});
    Control(&window, "picFixed", "", {220, 10, 40, 40});
    // The frame takes the whole change and the control inside it follows the frame's own widening,
    // not the window's.
    auto* frame = new QFrame(&window);
    frame->setObjectName("fraBox");
    frame->setProperty("Tag", "0,0,1,1");
    frame->setGeometry(10, 170, 200, 70);
    Control(frame, "picInFrame", "1,0,0,0", {150, 10, 30, 20});
    auto* combo = new QComboBox(&window);
    combo->setObjectName("cboWide");
    combo->setProperty("Tag", "0,0,1,1");
    // The combo starts at its own hinted height, which comboKeepsItsHeight expects it to keep
    // although its tag gives it the whole height change.
    combo->setGeometry(220, 100, 100, combo->sizeHint().height());
    auto* label = new QLabel("label", &window);
    label->setObjectName("labNote");
    label->setProperty("Tag", "1,0,0,0");
    label->setGeometry(220, 60, 60, 20);
    // A zero denominator; the factors row expects this control to stay where it is.
    Control(&window, "picBadTag", "1/0,0,0,0", {300, 10, 20, 20});
    // Set last, once every control exists; each test still calls Initialize itself before any
    // resize.
    resizer.Frm = &window;
  }

  QWidget* find(const QString& name) { return window.findChild<QWidget*>(name); }

  // What the window's resize handler does.
  void LayOut() {
    // Resize comes first and returns false when the window is minimised; resize_controls then
    // places every control from the recorded places.
    resizer.Resize();
    resizer.resize_controls();
  }
};

// Allows one pixel either way on each of the four values, so a row's expected place may differ by
// a rounding.
bool Near(const QRect& a, const QRect& b) {
  return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
         std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

}  // namespace

class ResizerTest : public QObject {
  Q_OBJECT

 private:
  // Supplies the error log that treeAndNodes points a node at.
  TestProgram program_;

 private slots:
  void factors_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("dw");
    QTest::addColumn<int>("dh");
    QTest::addColumn<QRect>("expected");
    // 10 + 40 / 2 = 30 for the left; the size stays 50 x 20.
    QTest::newRow("half the widening moves it") << "picHalfRight" << 40 << 0 << QRect(30, 10, 50, 20);
    QTest::newRow("takes the whole change") << "picAll" << 40 << 30 << QRect(10, 40, 140, 80);
    QTest::newRow("follows the bottom right corner") << "picCorner" << 40 << 30
                                                     << QRect(380, 280, 50, 40);
    // Top 100 + 30 / 2 = 115, height 60 + 15 = 75; the width share is 1 but the width does not
    // change.
    QTest::newRow("lower half: top by half, height by half") << "picLowerHalf" << 0 << 30
                                                             << QRect(10, 115, 100, 75);
    // Left 120 + 30 / 3 = 130, width 90 + 30 * 2 / 3 = 110.
    QTest::newRow("a third to the right, two thirds wider") << "picThird" << 30 << 0
                                                            << QRect(130, 10, 110, 60);
    QTest::newRow("an empty tag never moves") << "picFixed" << 40 << 30 << QRect(220, 10, 40, 40);
    // fraBox widens by 40, so picInFrame moves from 150 to 190.
    QTest::newRow("inside a frame it follows the frame") << "picInFrame" << 40 << 0
                                                        << QRect(190, 10, 30, 20);
    QTest::newRow("a bad tag keeps the control in place") << "picBadTag" << 40 << 30
                                                          << QRect(300, 10, 20, 20);
    QTest::newRow("a label moves as tagged") << "labNote" << 40 << 0 << QRect(260, 60, 60, 20);
    QTest::newRow("shrinking back to the first size") << "picAll" << -40 << -30
                                                       << QRect(10, 40, 100, 50);
  }
  void factors() {
    QFETCH(QString, control);
    QFETCH(int, dw);
    QFETCH(int, dh);
    QFETCH(QRect, expected);
    LayoutWindow layout;
    layout.window.show();
    // Start from a larger window when the row shrinks it.
    if (dw < 0 || dh < 0) layout.window.resize(400 - dw, 300 - dh);
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    // The window's size changes before LayOut, as it does before its resize handler runs.
    layout.window.resize(layout.window.width() + dw, layout.window.height() + dh);
    layout.LayOut();
    const QRect actual = layout.find(control)->geometry();
    QVERIFY2(Near(actual, expected), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(actual.x())
                                                    .arg(actual.y()).arg(actual.width()).arg(actual.height())));
  }

  // Two panels that share an edge keep sharing it at every change, and
  // together take exactly the window's change (odd ones included).
  void sharedEdgesStayShared_data() {
    QTest::addColumn<int>("dh");
    for (int dh : {1, 3, 7, 455}) QTest::newRow(qPrintable(QString::number(dh))) << dh;
  }
  void sharedEdgesStayShared() {
    QFETCH(int, dh);
    QWidget window;
    window.setObjectName("frmHalves");
    window.resize(200, 200);
    // Each panel is half the window's height; the lower one ends at the window's bottom edge.
    QWidget* upper = Control(&window, "picUpper", "0,0,1,1/2", {0, 0, 200, 100});
    QWidget* lower = Control(&window, "picLower", "0,1/2,1,1/2", {0, 100, 200, 100});
    Resizer resizer;
    resizer.Frm = &window;
    window.show();
    QVERIFY(resizer.Initialize(true, true, true, true));
    window.resize(200, 200 + dh);
    resizer.Resize();
    resizer.resize_controls();
    // In a QRect, bottom() + 1 is top + height, so this checks that no row of pixels is lost or
    // shared between the panels; with dh 7 each takes 3.5, and the two halves must round to the
    // same line.
    QCOMPARE(upper->geometry().bottom() + 1, lower->geometry().top());
    // The two panels together take the whole change, the odd pixel included.
    QCOMPARE(lower->geometry().bottom() + 1, 200 + dh);
  }

  // Where a control stands depends on the window's size only, not on the
  // resizes that led there: a third or a half of a one-pixel step is kept,
  // not rounded away at each step.
  void anyPathGivesOneLayout_data() {
    QTest::addColumn<QList<QSize>>("path");
    const QSize start(400, 300);
    const QSize larger(500, 400);
    QTest::newRow("1 px at a time, then back at once")
        << StepsBetween(start, larger) + QList<QSize>{start};
    QTest::newRow("1 px at a time") << StepsBetween(start, larger);
    QTest::newRow("1 px at a time, in width only") << StepsBetween(start, QSize(490, 300));
    QTest::newRow("at once, then back 1 px at a time, four rounds")
        << GrowAtOnceShrinkSlowly(start, larger, 4);
    QTest::newRow("3 px at a time, then back 2 px at a time")
        << StepsBetween(start, QSize(431, 361), 3) + StepsBetween(QSize(431, 361), QSize(409, 301), 2);
  }
  // Two copies of the same window: one walks every size of the path, the other jumps straight to
  // the last size; each control must stand in the same place in both.
  void anyPathGivesOneLayout() {
    QFETCH(QList<QSize>, path);
    LayoutWindow walked;
    walked.window.show();
    QVERIFY(walked.resizer.Initialize(true, true, true, true));
    for (const QSize& size : path) {
      walked.window.resize(size);
      walked.LayOut();
    }
    LayoutWindow direct;
    direct.window.show();
    QVERIFY(direct.resizer.Initialize(true, true, true, true));
    direct.window.resize(path.last());
    direct.LayOut();
    const QStringList moved = PlaceDifferences(PlacesOf(&walked.window), PlacesOf(&direct.window));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join("; ")));
  }

  // 460 x 360 is a change of 60 x 60; the width grows to 100 + 60 = 160.
  void comboKeepsItsHeight() {
    LayoutWindow layout;
    layout.window.show();
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    auto* combo = layout.find("cboWide");
    const int height = combo->height();
    layout.window.resize(460, 360);
    layout.LayOut();
    QCOMPARE(combo->width(), 160);
    QCOMPARE(combo->height(), height);
  }

  // Below its first size the window is set back before anything moves; a
  // resize to 0 x 0 changes nothing.
  void leastSize() {
    // Both sizes lie below 400 x 300, and 0 x 0 is the empty case.
    LayoutWindow layout;
    layout.window.show();
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    for (QSize small : {QSize(300, 200), QSize(0, 0)}) {
      layout.window.resize(small);
      layout.LayOut();
      // The resizer sets the window back to its first size, and picAll keeps its designed place.
      QCOMPARE(layout.window.size(), QSize(400, 300));
      QCOMPARE(layout.find("picAll")->geometry(), QRect(10, 40, 100, 50));
    }
  }

  void minimisedWindowChangesNothing() {
    LayoutWindow layout;
    layout.window.show();
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    // Minimised after Initialize, so the later resize reaches a window the resizer must leave
    // alone.
    layout.window.showMinimized();
    layout.window.resize(500, 400);
    QVERIFY(!layout.resizer.Resize());
    layout.resizer.resize_controls();
    QCOMPARE(layout.find("picAll")->geometry(), QRect(10, 40, 100, 50));
    // The recorded previous width is still the first one, so the next normal resize counts its
    // change from 400.
    QCOMPARE(layout.resizer.ScalePrevW, 400);
  }

  // A window wider than 16-bit twips allow (2560 pixels are 38400 twips).
  void wideWindowsKeepWorking() {
    // A change of 2160 x 1300: picCorner moves to 340 + 2160 = 2500 and 250 + 1300 = 1550, and
    // picAll grows to 2260 x 1350.
    LayoutWindow layout;
    layout.window.show();
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    layout.window.resize(2560, 1600);
    layout.LayOut();
    QCOMPARE(layout.find("picCorner")->geometry(), QRect(2500, 1550, 50, 40));
    QCOMPARE(layout.find("picAll")->geometry(), QRect(10, 40, 2260, 1350));
  }

  // A control moved by other code goes back to its recorded place.
  void recordedPlaceWins() {
    LayoutWindow layout;
    layout.window.show();
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    // Moved by code outside the resizer; resize_controls alone, with no Resize, puts it back at
    // its recorded place.
    layout.find("picFixed")->move(0, 0);
    layout.resizer.resize_controls();
    QCOMPARE(layout.find("picFixed")->pos(), QPoint(220, 10));
  }

  void treeAndNodes() {
    LayoutWindow layout;
    // The window is never shown here; Initialize still builds the node tree.
    QVERIFY(layout.resizer.Initialize(true, true, true, true));
    ControlNode* frame = layout.resizer.get_object(layout.find("fraBox"));
    QVERIFY(frame != nullptr);
    // Children are counted from 1: index 1 is the only child, and 0 and 2 give null.
    QCOMPARE(frame->GetObjectCount(), 1);
    QCOMPARE(frame->GetObject(1)->Ctrl.data(), layout.find("picInFrame"));
    QVERIFY(frame->GetObject(0) == nullptr);
    // The log is cleared first, so the text checked afterwards comes only from the failing
    // GetObject(2).
    TestProgram::RemoveErrorLog();
    frame->MyError = &program_.app().errors();
    QVERIFY(frame->GetObject(2) == nullptr);
    QVERIFY(TestProgram::ErrorLogText().contains("GetObject"));
    // Labels are in the tree but are never found.
    QVERIFY(layout.resizer.get_object(layout.find("labNote")) == nullptr);
    // An exact move of a side whose flag is off does nothing.
    ControlNode* fixed_width = layout.resizer.get_object(layout.find("picHalfRight"));
    // picHalfRight's width share is 0, so a change of its width is refused; its left share is not
    // 0, so a move of 12 is taken and its left goes from 10 to 22.
    QVERIFY(!fixed_width->Resize_actual(0, 0, 120, 0));
    QVERIFY(fixed_width->Resize_actual(12, 0, 0, 0));
    QCOMPARE(fixed_width->m_left, 22);
  }

  // In a main window the controls share the central widget's change.
  void mainWindowCentralWidget() {
    QMainWindow main;
    main.resize(400, 300);
    auto* central = new QWidget;
    central->setObjectName("centralWidget");
    main.setCentralWidget(central);
    QWidget* all = Control(central, "picAll", "0,0,1,1", {10, 10, 100, 100});
    main.show();
    Resizer resizer;
    resizer.Frm = &main;
    QVERIFY(resizer.Initialize(true, true, true, true));
    // The central widget is no node of its own; a change of 50 x 20 reaches picAll through it,
    // making it 150 x 120.
    QVERIFY(resizer.get_object(central) == nullptr);
    main.resize(450, 320);
    resizer.Resize();
    resizer.resize_controls();
    QCOMPARE(all->geometry(), QRect(10, 10, 150, 120));
  }
};

TENVIK_PROGRAM_TEST_MAIN(ResizerTest)
#include "resizer_test.moc"
