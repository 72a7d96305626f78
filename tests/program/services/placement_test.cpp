// CenterForm: a window centred on the screen or over its owner, at an edge
// or beside the owner, in int pixels (330, 400 and 390 twips are 22, 27
// and 26 pixels at 96 DPI). Places and sizes are of the windows' outer
// rectangles; windows not shown yet have the desktop's usual frame.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "services/messages/center_form.h"
#include "services/windows/twips.h"
#include "services/windows/window_frame.h"
#include "support/program_test_main.h"

using namespace tenvik::program;

Q_DECLARE_METATYPE(tenvik::program::Placement)

namespace {

constexpr QSize kForm(200, 100);
constexpr QRect kOwner(100, 50, 400, 300);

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
