// CenterForm: a window centred on the screen or over its owner, at an edge
// or beside the owner, in int pixels (330, 400 and 390 twips are 22, 27
// and 26 pixels at 96 DPI). Places and sizes are of the windows' outer
// rectangles; windows not shown yet have the desktop's usual frame. Among
// shown windows, a window goes to the nearest place that covers no title
// bar, with a manager's frame of 24 and 5 pixels: judged by the frame the
// test has the manager report, never by the program's own reckoning of it.
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "services/messages/center_form.h"
#include "services/windows/free_place.h"
#include "services/windows/twips.h"
#include "services/windows/window_frame.h"
#include "support/program_test_main.h"

using namespace tenvik::program;

Q_DECLARE_METATYPE(tenvik::program::Placement)
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(std::optional<QList<QRect>>)

namespace {

constexpr QSize kForm(200, 100);
constexpr QRect kOwner(100, 50, 400, 300);
// The frame a window manager puts around the windows of a test (a title
// bar of 24 pixels and borders of 5, at a scale of 1).
constexpr QMargins kManagerFrame(5, 29, 5, 5);

// The rectangle a shown window takes on screen with the manager's frame.
QRect Framed(const QWidget* window) { return window->geometry().marginsAdded(kManagerFrame); }

QRect TitleBar(const QWidget* window) {
  const QRect outer = Framed(window);
  return {outer.topLeft(), QSize(outer.width(), kManagerFrame.top())};
}

QString Describe(const QRect& r) {
  return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

Placement Flags(const QString& names) {
  Placement p;
  for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (name == "top") p.top = true;
    if (name == "left") p.left = true;
    if (name == "bottom") p.bottom = true;
    if (name == "right") p.right = true;
    if (name == "outsideTop") p.outsideTop = true;
    if (name == "outsideLeft") p.outsideLeft = true;
    if (name == "outsideBottom") p.outsideBottom = true;
    if (name == "outsideRight") p.outsideRight = true;
  }
  return p;
}

}  // namespace

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void offsetsInPixels() {
    QCOMPARE(TwipsToPixels(330), 22);
    QCOMPARE(TwipsToPixels(400), 27);
    QCOMPARE(TwipsToPixels(390), 26);
    QCOMPARE(TwipsToPixels(15), 1);
  }

  void place_data() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::addColumn<bool>("withOwner");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QPoint>("expected");
    const QRect o = kOwner;
    const int w = kForm.width(), h = kForm.height();
    QTest::newRow("centred on the screen") << false << QRect() << ""
        << QPoint((screen.width() - w) / 2, (screen.height() - h) / 2);
    QTest::newRow("centred over the owner") << true << o << ""
        << QPoint(o.left() + (o.width() - w) / 2, o.top() + (o.height() - h) / 2);
    QTest::newRow("top without owner: 330 twips below the screen's top") << false << QRect()
        << "top" << QPoint((screen.width() - w) / 2, 22);
    QTest::newRow("top and right of the owner") << true << o << "top right"
        << QPoint(o.left() + o.width() - w - 27, o.top() + 22);
    QTest::newRow("bottom and left of the owner") << true << o << "bottom left"
        << QPoint(o.left() + 27, o.top() + o.height() - h - 26);
    QTest::newRow("bottom right of the screen") << false << QRect() << "bottom right"
        << QPoint(screen.width() - w - 27, screen.height() - h - 26);
    QTest::newRow("beside the owner on the right, 330 twips below its top") << true << o
        << "top right outsideRight" << QPoint(o.left() + o.width(), o.top() + 22);
    const QRect wide(screen.width() - 300, 50, 250, 300);
    QTest::newRow("outside right is kept on the screen") << true << wide
        << "right outsideRight" << QPoint(screen.width() - w, wide.top() + (wide.height() - h) / 2);
    QTest::newRow("outside top sits above the owner") << true << QRect(100, 300, 400, 200)
        << "top outsideTop" << QPoint(100 + (400 - w) / 2, 300 - h);
    QTest::newRow("outside top falls back to the owner's top") << true << o << "top outsideTop"
        << QPoint(o.left() + (o.width() - w) / 2, o.top());
    QTest::newRow("outside left falls back to the owner's left") << true << o
        << "left outsideLeft" << QPoint(o.left(), o.top() + (o.height() - h) / 2);
    QTest::newRow("outside bottom is kept on the screen") << true
        << QRect(100, screen.height() - 150, 400, 100) << "bottom outsideBottom"
        << QPoint(100 + (400 - w) / 2, screen.height() - h);
    QTest::newRow("outside without its edge flag does nothing") << true << o << "outsideRight"
        << QPoint(o.left() + (o.width() - w) / 2, o.top() + (o.height() - h) / 2);
  }

  void place() {
    QFETCH(bool, withOwner);
    QFETCH(QRect, owner);
    QFETCH(QString, flags);
    QFETCH(QPoint, expected);
    QWidget owner_window;
    owner_window.setGeometry(owner.marginsRemoved(UsualFrame()));
    QWidget form;
    form.resize(kForm.shrunkBy(UsualFrame()));
    CenterForm(&form, withOwner ? &owner_window : nullptr, Flags(flags));
    QCOMPARE(OuterFrame(&form).topLeft(), expected);
  }

  void nearestFreePlace_data() {
    QTest::addColumn<QList<QRect>>("keepClear");
    QTest::addColumn<std::optional<QList<QRect>>>("restingOn");
    QTest::addColumn<std::optional<QPoint>>("expected");
    const QRect bar(0, 100, 1024, 29);
    const std::optional<QList<QRect>> anywhere;
    QTest::newRow("free where asked") << QList<QRect>{} << anywhere
        << std::optional<QPoint>(QPoint(300, 90));
    QTest::newRow("over a title bar: just below it") << QList<QRect>{bar} << anywhere
        << std::optional<QPoint>(QPoint(300, 129));
    QTest::newRow("over a short title bar: the nearest of below it and beside it")
        << QList<QRect>{QRect(400, 80, 300, 29)} << anywhere
        << std::optional<QPoint>(QPoint(300, 109));
    QTest::newRow("over a short title bar low down: above it, the nearest")
        << QList<QRect>{QRect(450, 160, 300, 29)} << anywhere
        << std::optional<QPoint>(QPoint(300, 60));
    QTest::newRow("no room between two title bars")
        << QList<QRect>{QRect(0, 0, 1024, 200), QRect(0, 290, 1024, 478)} << anywhere
        << std::optional<QPoint>();
    QTest::newRow("resting under a title bar, not at a nearer place")
        << QList<QRect>{} << std::optional<QList<QRect>>({bar})
        << std::optional<QPoint>(QPoint(300, 129));
    QTest::newRow("resting at the screen's top where no title bar is free")
        << QList<QRect>{QRect(0, 129, 1024, 29)} << std::optional<QList<QRect>>({bar})
        << std::optional<QPoint>(QPoint(300, 0));
    QTest::newRow("resting: never at the screen's bottom")
        << QList<QRect>{QRect(0, 0, 1024, 29)} << std::optional<QList<QRect>>(QList<QRect>{})
        << std::optional<QPoint>();
  }

  void nearestFreePlace() {
    QFETCH(QList<QRect>, keepClear);
    QFETCH(std::optional<QList<QRect>>, restingOn);
    QFETCH(std::optional<QPoint>, expected);
    const QRect area(0, 0, 1024, 768);
    QCOMPARE(NearestFreePlace(QPoint(300, 90), kForm, area, FreeRoom{keepClear, restingOn}),
             expected);
  }

  // A frame of 700 x 500 asked for at 100,150, its least 400 x 300, on a
  // screen of 1024 x 768.
  void largestFreeFrame_data() {
    QTest::addColumn<QList<QRect>>("keepClear");
    QTest::addColumn<std::optional<QRect>>("expected");
    QTest::newRow("room enough: as asked") << QList<QRect>{}
        << std::optional<QRect>(QRect(100, 150, 700, 500));
    QTest::newRow("under a band of title bars: lower, its centre kept where it can")
        << QList<QRect>{QRect(0, 0, 1024, 29), QRect(0, 29, 1024, 29), QRect(0, 58, 1024, 250)}
        << std::optional<QRect>(QRect(100, 308, 700, 460));
    QTest::newRow("beside a window across the screen: at its least height, narrower")
        << QList<QRect>{QRect(600, 0, 424, 768)}
        << std::optional<QRect>(QRect(0, 250, 600, 300));
    QTest::newRow("no room even at its least size")
        << QList<QRect>{QRect(0, 0, 1024, 29), QRect(0, 250, 1024, 29), QRect(0, 550, 1024, 29)}
        << std::optional<QRect>();
  }

  void largestFreeFrame() {
    QFETCH(QList<QRect>, keepClear);
    QFETCH(std::optional<QRect>, expected);
    const QRect area(0, 0, 1024, 768);
    QCOMPARE(LargestFreeFrame(QPoint(100, 150), QSize(700, 500), QSize(400, 300), area,
                              FreeRoom{keepClear, std::nullopt}),
             expected);
  }

  // With a manager's title bar of 24 pixels and borders of 5 (in device
  // pixels, at the screen's scale), a tool window placed 330 twips below
  // its owner's top, at the screen's edge over the owner, opens under the
  // owner's title bar, not over it; a dialog centred over the owner opens
  // off the tool window's title bar.
  void placesOffTheTitleBarsOfAManagersFrame() {
    ReportFrameAs(kManagerFrame);
    const auto platform_frames = qScopeGuard([] { ReportFrameAs(std::nullopt); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(QRect(screen.topLeft() + QPoint(100, 60), screen.size() - QSize(150, 120)));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QWidget tool(nullptr, Qt::Tool);
    tool.resize(250, 120);
    Placement beside;
    beside.top = beside.right = beside.outsideRight = true;
    CenterForm(&tool, &owner, beside);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    QVERIFY2(!Framed(&tool).intersects(TitleBar(&owner)),
             qPrintable(Describe(Framed(&tool)) + " over " + Describe(TitleBar(&owner))));
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.resize(400, 300);
    CenterForm(&dialog, &owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(!Framed(&dialog).intersects(TitleBar(&owner)), qPrintable(Describe(Framed(&dialog))));
    QVERIFY2(!Framed(&dialog).intersects(TitleBar(&tool)), qPrintable(Describe(Framed(&dialog))));
  }

  // Two tool windows rest under the owner's title bar; a dialog taller than
  // the room left under their title bars is made lower to fit it, the one
  // of a fixed size is not.
  void aWindowTallerThanTheRoomLeftIsMadeLower() {
    ReportFrameAs(kManagerFrame);
    const auto platform_frames = qScopeGuard([] { ReportFrameAs(std::nullopt); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(screen.marginsRemoved(kManagerFrame));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QWidget tools[2] = {QWidget(nullptr, Qt::Tool), QWidget(nullptr, Qt::Tool)};
    Placement beside;
    beside.right = beside.outsideRight = true;
    for (QWidget& tool : tools) {
      tool.resize(250, 120);
      CenterForm(&tool, &owner, beside);
      tool.show();
      QVERIFY(QTest::qWaitForWindowExposed(&tool));
      QCOMPARE(Framed(&tool).top(), screen.top() + 29);
    }
    // Too wide for the room beside the tool windows, and its frame 34
    // higher than the room under them.
    const QSize size(screen.width() - 2 * 250, screen.height() - 2 * 29);
    QDialog lowered;
    auto* layout = new QVBoxLayout(&lowered);
    layout->addWidget(new QListWidget(&lowered));
    lowered.resize(size);
    CenterForm(&lowered, &owner);
    QCOMPARE(lowered.size(), size - QSize(0, 34));
    QCOMPARE(Framed(&lowered).top(), screen.top() + 2 * 29);
    QDialog fixed;
    fixed.setFixedSize(size);
    CenterForm(&fixed, &owner);
    QCOMPARE(fixed.size(), size);
  }

  void aMinimisedFormStaysWhereItIs() {
    QWidget form;
    form.resize(kForm);
    form.move(5, 7);
    form.showMinimized();
    CenterForm(&form, nullptr, Flags("top left"));
    QCOMPARE(form.pos(), QPoint(5, 7));
  }

  void aMinimisedOwnerCountsAsTheScreenForCentring() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner;
    owner.setGeometry(kOwner);
    owner.showMinimized();
    QWidget form;
    form.resize(kForm);
    CenterForm(&form, &owner);
    // The form's frame, not yet known, is taken to be the shown owner's.
    const QMargins frame(owner.geometry().left() - owner.frameGeometry().left(),
                         owner.geometry().top() - owner.frameGeometry().top(),
                         owner.frameGeometry().right() - owner.geometry().right(),
                         owner.frameGeometry().bottom() - owner.geometry().bottom());
    const QSize outer = QSize(200, 100).grownBy(frame);
    QCOMPARE(OuterFrame(&form).topLeft(),
             QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
  }
};

TENVIK_PROGRAM_TEST_MAIN(PlacementTest)
#include "placement_test.moc"
