// Paths too long for their place: shortened in the middle with the file
// name kept, in a label and in a frame's title, the whole path under the
// pointer.
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "services/windows/elided_path.h"
#include "support/program_test_main.h"
#include "support/tool_tip.h"

using namespace tenvik::program;
using tenvik::testing::ToolTipAt;

namespace {

// The one-character ellipsis that a shortened path must hold wherever a row's pattern has "*".
const QString kEllipsis = QString(QChar(0x2026));

}  // namespace

class ElidedPathTest : public QObject {
  Q_OBJECT

 private slots:
  // Widths in characters of the test font's "x"; the answer as a pattern:
  // "*" stands for the ellipsis.
  void shortenedInTheMiddleKeepingTheFileName_data() {
    // Each row gives a path, the room in "x" widths, and what must be shown, either exactly or as
    // a pattern.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits: whole") << "/home/user/a.txt" << 40 << "/home/user/a.txt";
    QTest::newRow("a long folder gives way, the name stays")
        << "/home/user/projects/reports/2024/quarterly/summary.txt" << 30 << "/home/*/summary.txt";
    QTest::newRow("a name too wide itself: the middle of the whole")
        << "/tmp/a_file_name_far_longer_than_the_room_it_has.txt" << 20 << "/tmp/*has.txt";
    QTest::newRow("no folder: the middle of the name")
        << "a_file_name_far_longer_than_the_room_it_has.txt" << 20 << "a_file*has.txt";
    QTest::newRow("a folder that ends in a slash")
        << "/home/user/projects/reports/2024/quarterly/" << 20 << "/ho*/quarterly/";
  }

  // Every row is held to the width bound. A row without "*" must also match exactly. A row with
  // "*" only has its two ends and the ellipsis checked, so the shortening may keep more of the
  // middle than its pattern shows.
  void shortenedInTheMiddleKeepingTheFileName() {
    QFETCH(QString, path);
    QFETCH(int, room);
    QFETCH(QString, shown);
    // A fixed-width font, so room counts characters: the row with room 30 gives 30 times the
    // advance of "x" in pixels.
    const QFontMetrics metrics(QFont(QStringLiteral("Liberation Mono"), 10));
    const int width = room * metrics.horizontalAdvance(QLatin1Char('x'));
    const QString elided = ElidedPath(path, metrics, width);
    // The bound holds on every row, even one that fits whole.
    QVERIFY2(metrics.horizontalAdvance(elided) <= width, qPrintable(elided));
    if (!shown.contains(QLatin1Char('*'))) {
      QCOMPARE(elided, shown);
      return;
    }
    const QString head = shown.section(QLatin1Char('*'), 0, 0);
    const QString tail = shown.section(QLatin1Char('*'), 1);
    QVERIFY2(elided.contains(kEllipsis), qPrintable(elided));
    QVERIFY2(elided.startsWith(head), qPrintable(elided));
    QVERIFY2(elided.endsWith(tail), qPrintable(elided));
  }

  void aLabelShowsThePathShortenedAndWholeUnderThePointer() {
    const QString path = QStringLiteral("/home/user/projects/reports/2024/quarterly/summary.txt");
    PathLabel label;
    label.setText(path);
    // Half the width the path needs, so it cannot fit whole.
    label.resize(label.fontMetrics().horizontalAdvance(path) / 2, 20);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // The label's text stays the whole path; only what it draws is shortened.
    QCOMPARE(label.text(), path);
    QVERIFY(label.ShownText().endsWith(QLatin1String("/summary.txt")));
    QVERIFY(label.fontMetrics().horizontalAdvance(label.ShownText()) <=
            label.contentsRect().width());
    // Any point inside the label shows the whole path as its tip.
    QCOMPARE(ToolTipAt(&label, QPoint(5, 5)), path);

    // Wide enough, it shows all of it.
    label.resize(label.fontMetrics().horizontalAdvance(path) + 10, 20);
    QCOMPARE(label.ShownText(), path);
  }

  void aFrameTitleShowsThePathShortenedToTheFrameAsItIsResized() {
    const QString path = QStringLiteral("/home/user/projects/reports/2024/quarterly/summary.txt");
    QGroupBox frame;
    // Half the path's width, so the title must be shortened.
    frame.resize(frame.fontMetrics().horizontalAdvance(path) / 2, 120);
    ShowPathInTitle(&frame, path);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The title carries a space on each side of the path, so the kept file name ends in a space.
    QVERIFY2(frame.title().endsWith(QLatin1String("/summary.txt ")), qPrintable(frame.title()));
    // 16 pixels of the frame are left beside the title.
    QVERIFY2(frame.fontMetrics().horizontalAdvance(frame.title()) + 16 <= frame.width(),
             qPrintable(frame.title()));
    // Half a line down sits in the title's row.
    QCOMPARE(ToolTipAt(&frame, QPoint(20, frame.fontMetrics().height() / 2)), path);
    // Below the title the frame's content has the pointer.
    QCOMPARE(ToolTipAt(&frame, QPoint(20, 100)), QString());

    // 60 pixels wider than the path, so all of it fits with its two spaces.
    frame.resize(frame.fontMetrics().horizontalAdvance(path) + 60, 120);
    QCOMPARE(frame.title(), QLatin1Char(' ') + path + QLatin1Char(' '));
  }
};

TENVIK_PROGRAM_TEST_MAIN(ElidedPathTest)
#include "elided_path_test.moc"
