// The main window's tabs, panels and splitter bars as a user meets them:
// switching tabs by the menu's keys, showing the list-file frames with the
// window's height, dragging the four bars (to their limits too), resizing
// the window (along paths of small steps too), and the layout looked at on
// both tabs (pictures on request).
#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "main_window/main_window.h"
#include "services/layout/splitter_bar.h"
#include "services/views/list_dependents.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/twips.h"
#include "support/layout_check.h"
#include "support/main_window_fixture.h"
#include "support/program_test_main.h"
#include "support/resize_paths.h"
#include "support/splitter_drag.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

QRect PlaceIn(const QWidget* widget, const QWidget* container) {
  return {widget->mapTo(container, QPoint(0, 0)), widget->size()};
}

// Presses `button` on the middle of `grip`, moves by `delta` and releases.
void Drag(QWidget* window, QWidget* grip, QPoint delta, Qt::MouseButton button = Qt::LeftButton) {
  QWindow* handle = window->windowHandle();
  const QPoint start = grip->mapTo(window, grip->rect().center());
  QTest::mousePress(handle, button, {}, start);
  QTest::mouseMove(handle, start + delta / 2);
  QTest::mouseMove(handle, start + delta);
  QTest::mouseRelease(handle, button, {}, start + delta);
}

void Keys(QWidget* window, const char* keys) { QTest::keySequence(window, QKeySequence(keys)); }

// The layout problems of both tabs, each line naming its tab.
QStringList ProblemsOnBothTabs(MainWindowFixture& w) {
  QStringList problems;
  const int tab = w->ui.SSTab->Tab();
  for (int shown : {0, 1}) {
    w->ui.SSTab->SetTab(shown);
    for (const QString& problem : LayoutProblems(&w.window())) {
      problems << QStringLiteral("tab %1: %2").arg(shown).arg(problem);
    }
  }
  w->ui.SSTab->SetTab(tab);
  return problems;
}

}  // namespace

class MainWindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QCOMPARE(TwipsToPixels(1500), 100); }

  // "Panel 1" and "Panel 2" switch tabs; each tab shows its own panels.
  void theTwoTabs() {
    MainWindowFixture w;
    QSignalSpy clicks(w->ui.SSTab, &TabControl::Click);
    Keys(&w.window(), "Ctrl+F2");
    QCOMPARE(w->ui.SSTab->Tab(), 1);
    QCOMPARE(clicks.count(), 1);
    for (QWidget* shown : std::initializer_list<QWidget*>{w->ui.fraString, w->ui.fraBlock, w->ui.FraSequence,
                                                          w->ui.picSplitH2, w->ui.fraBlockCommand}) {
      QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
    }
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->ui.treFolder, w->ui.fraContent, w->ui.picSplitV1}) {
      QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    }
    Keys(&w.window(), "Ctrl+F2");  // already there: no change of tab
    QCOMPARE(clicks.count(), 1);
    Keys(&w.window(), "Ctrl+F1");
    QCOMPARE(w->ui.SSTab->Tab(), 0);
    QVERIFY(w->ui.treFolder->isVisible());
    QVERIFY(!w->ui.fraString->isVisible());
  }

  // "Use input/output files" shows both frames at the foot of the tabs; the
  // window, its least height and the bar's bottom margin grow by the
  // frame's height while the panels keep their sizes; hiding undoes it all.
  void theListFileFrames() {
    MainWindowFixture w;
    const int height = w->height();
    const int least = w->m_resizer.InitH;
    const double margin = w->m_splitter_h2->m_limit_b;
    const QRect tree = w->ui.fraTree->geometry();
    const QRect strings = w->ui.fraString->geometry();
    const int h = w->ui.FraFileOutput->height();
    Keys(&w.window(), "Ctrl+M");
    QVERIFY(w->MenuItem("M_ToolsIOFiles")->isChecked());
    QVERIFY(w->ui.FraFileOutput->isVisible());
    QVERIFY(w->ui.fraFileInput->isVisibleTo(w->ui.SSTab->Page(1)));
    QCOMPARE(w->height(), height + h);
    QCOMPARE(w->m_resizer.InitH, least + h);
    QCOMPARE(w->m_splitter_h2->m_limit_b, margin + PixelsToTwips(h));
    QCOMPARE(w->ui.fraTree->geometry(), tree);
    QCOMPARE(w->ui.fraString->geometry(), strings);
    QVERIFY(PlaceIn(w->ui.FraFileOutput, w->ui.SSTab).bottom() < w->ui.SSTab->height());
    // Ticking a list-file box and hiding the frames unticks it again.
    w->ui.chkFileInput->setChecked(true);
    QVERIFY(w->ui.txtFileInput->isEnabled());
    QVERIFY(!w->ui.comFileInvAll->isEnabled() && !w->VL_File->hWnd()->isEnabled());
    w->ui.txtFileInput->setText("/tmp/list.sfl");
    Keys(&w.window(), "Ctrl+M");
    QVERIFY(!w->ui.FraFileOutput->isVisible());
    QVERIFY(!w->ui.chkFileInput->isChecked());
    QVERIFY(!w->ui.txtFileInput->isEnabled());
    QVERIFY(w->VL_File->hWnd()->isEnabled());
    QCOMPARE(w->ui.txtFileInput->text(), QStringLiteral("/tmp/list.sfl"));
    QCOMPARE(w->height(), height);
    QCOMPARE(w->m_resizer.InitH, least);
    QCOMPARE(w->m_splitter_h2->m_limit_b, margin);
    QCOMPARE(w->ui.fraString->geometry(), strings);
  }

  // Each bar moves the border between its panels by the distance dragged.
  void dragTheBars_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("tree | content") << "picSplitV1" << 0 << QPoint(30, 0) << "fraTree" << "fraContent";
    QTest::newRow("folder / files") << "picSplitH1" << 0 << QPoint(0, 25) << "fraFolder" << "fraFiles";
    QTest::newRow("strings / blocks") << "picSplitH2" << 1 << QPoint(0, 10) << "fraString" << "fraBlock";
    QTest::newRow("block | replacement") << "picSplitV2" << 1 << QPoint(-40, 0) << "fraBlockFind"
                                         << "fraBlockReplace";
  }

  void dragTheBars() {
    QFETCH(QString, bar);
    QFETCH(int, tab);
    QFETCH(QPoint, delta);
    QFETCH(QString, before);
    QFETCH(QString, after);
    MainWindowFixture w;
    w->ui.SSTab->SetTab(tab);
    auto* grip = w->findChild<QWidget*>(bar);
    auto* first = w->findChild<QWidget*>(before);
    auto* second = w->findChild<QWidget*>(after);
    const QRect first_was = first->geometry();
    const QRect second_was = second->geometry();
    const QRect grip_was = grip->geometry();
    Drag(&w.window(), grip, delta);
    const int d = delta.x() + delta.y();
    if (delta.x() != 0) {
      QCOMPARE(first->geometry(), first_was.adjusted(0, 0, d, 0));
      QCOMPARE(second->geometry(), second_was.adjusted(d, 0, 0, 0));
      QCOMPARE(grip->geometry(), grip_was.translated(d, 0));
    } else {
      QCOMPARE(first->geometry(), first_was.adjusted(0, 0, 0, d));
      QCOMPARE(second->geometry(), second_was.adjusted(0, d, 0, 0));
      QCOMPARE(grip->geometry(), grip_was.translated(0, d));
    }
    QVERIFY(grip->isVisible());
    const QStringList problems = LayoutProblems(&w.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  }

  // The bar keeps its margins from the container's edges, however its grip
  // was taken: 3350 twips from the tab control's left edge, 3000 twips from
  // fraContent's bottom.
  void theBarsKeepTheirMargins() {
    MainWindowFixture w;
    QWidget* v1 = w->ui.picSplitV1;
    const int v1_start = v1->mapTo(w->ui.SSTab, QPoint(0, 0)).x();
    const int tree_width = w->ui.fraTree->width();
    Drag(&w.window(), v1, QPoint(-200, 0));
    QCOMPARE(w->ui.fraTree->width(), tree_width + TwipsToPixels(3350) - v1_start);

    QWidget* h1 = w->ui.picSplitH1;
    const int h1_start = h1->mapTo(w->ui.fraContent, QPoint(0, 0)).y();
    const int folder_height = w->ui.fraFolder->height();
    Drag(&w.window(), h1, QPoint(0, 250));
    const int lowest = w->ui.fraContent->height() - TwipsToPixels(3000);
    QCOMPARE(w->ui.fraFolder->height(), folder_height + lowest - h1_start);
  }

  void aRightButtonDragsNothing() {
    MainWindowFixture w;
    const QRect tree = w->ui.fraTree->geometry();
    Drag(&w.window(), w->ui.picSplitV1, QPoint(40, 0), Qt::RightButton);
    QCOMPARE(w->ui.fraTree->geometry(), tree);
  }

  // The panels take their shares of a change of the window's size: a third
  // of the width to the tree, two thirds to the content; the bars follow.
  void resizingShares() {
    MainWindowFixture w;
    const QRect tree = w->ui.fraTree->geometry();
    const QRect content = w->ui.fraContent->geometry();
    const QRect folder = w->ui.fraFolder->geometry();
    const QRect files = w->ui.fraFiles->geometry();
    w->resize(w->width() + 60, w->height() + 40);
    QTRY_COMPARE(w->ui.fraTree->geometry(), tree.adjusted(0, 0, 20, 40));
    QCOMPARE(w->ui.fraContent->geometry(), content.adjusted(20, 0, 60, 40));
    QCOMPARE(w->ui.fraFolder->geometry(), folder.adjusted(0, 0, 40, 20));
    QCOMPARE(w->ui.fraFiles->geometry(), files.adjusted(0, 20, 40, 40));
    QCOMPARE(w->ui.picSplitV1->geometry().left(), w->ui.fraTree->geometry().right() + 1);
    const QStringList problems = LayoutProblems(&w.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  }

  // The layout depends on the window's size only: a path of small resizes
  // ends where one resize to the same size ends, and nothing drifts out of
  // proportion on the way (a third or half of a 1-pixel step is kept).
  void anyPathGivesOneLayout_data() {
    QTest::addColumn<QList<QSize>>("changes");  // from the least size
    QTest::addColumn<QString>("setup");
    const QSize none(0, 0);
    const QSize larger(100, 100);
    QTest::newRow("1 px a hundred times, then back at once")
        << StepsBetween(none, larger) + QList<QSize>{none} << "";
    QTest::newRow("1 px ninety times in width, then back at once")
        << StepsBetween(none, QSize(90, 0)) + QList<QSize>{none} << "";
    QTest::newRow("at once, then back 1 px at a time, four rounds")
        << GrowAtOnceShrinkSlowly(none, larger, 4) << "";
    QTest::newRow("1 px a hundred times, with the list-file frames")
        << StepsBetween(none, larger) << "frames";
    QTest::newRow("1 px a hundred times, after dragging the bars")
        << StepsBetween(none, larger) << "dragged";
  }

  void anyPathGivesOneLayout() {
    QFETCH(QList<QSize>, changes);
    QFETCH(QString, setup);
    // Each bar dragged a little, through its own tab.
    auto prepare = [&](MainWindowFixture& w) {
      if (setup == "frames") w->MenuItem("M_ToolsIOFiles")->trigger();
      if (setup != "dragged") return;
      Drag(&w.window(), w->ui.picSplitV1, QPoint(-25, 0));
      Drag(&w.window(), w->ui.picSplitH1, QPoint(0, 17));
      w->ui.SSTab->SetTab(1);
      Drag(&w.window(), w->ui.picSplitH2, QPoint(0, 7));
      Drag(&w.window(), w->ui.picSplitV2, QPoint(31, 0));
      w->ui.SSTab->SetTab(0);
    };
    ControlPlaces walked;
    QSize end;
    {
      MainWindowFixture w;
      prepare(w);
      const QSize least = w->size();
      QList<QSize> path;
      for (const QSize& change : changes) path << least + change;
      QString refused;
      QVERIFY2(WalkPath(&w.window(), path, &refused), qPrintable(refused));
      walked = PlacesOf(&w.window());
      end = w->size();
      const QString picture =
          QStringLiteral("frmMain-path-") +
          QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
      CaptureWindow(&w.window(), qPrintable(picture));
      const QStringList problems = ProblemsOnBothTabs(w);
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }
    MainWindowFixture w;
    prepare(w);
    QVERIFY(ResizeNow(&w.window(), end));
    const QStringList moved = PlaceDifferences(walked, PlacesOf(&w.window()));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join("; ")));
  }

  // Each bar dragged as far as it goes either way keeps every control of
  // its panels whole and inside its frame: at the window's least size, and
  // in a larger window that then shrinks (pulling the bar back within its
  // margins); the bar between the block and its replacement with the tag
  // boxes too, the one between strings and blocks with the list-file
  // frames shown.
  void everyBarAtItsLimits_data() {
    QTest::addColumn<QString>("grip");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("shrunk");
    QTest::addColumn<QString>("setup");
    struct Bar {
      const char* grip;
      int tab;
      bool sideways;
      const char* setup;
    };
    const Bar bars[] = {{"picSplitV1", 0, true, ""},  {"picSplitH1", 0, false, ""},
                        {"picSplitH2", 1, false, ""}, {"picSplitH2", 1, false, "frames"},
                        {"picSplitV2", 1, true, ""},  {"picSplitV2", 1, true, "tags"}};
    for (const Bar& bar : bars) {
      for (BarEnd end : {BarEnd::kStart, BarEnd::kEnd}) {
        for (bool shrunk : {false, true}) {
          QTest::addRow("%s %s%s%s%s", bar.grip, end == BarEnd::kStart ? "to its start" : "to its end",
                        shrunk ? ", then the window shrinks" : "", *bar.setup ? ", with " : "", bar.setup)
              << QString::fromLatin1(bar.grip) << bar.tab << bar.sideways << int(end) << shrunk
              << QString::fromLatin1(bar.setup);
        }
      }
    }
  }

  void everyBarAtItsLimits() {
    QFETCH(QString, grip);
    QFETCH(int, tab);
    QFETCH(bool, sideways);
    QFETCH(int, end);
    QFETCH(bool, shrunk);
    QFETCH(QString, setup);
    MainWindowFixture w;
    if (setup == "frames") w->MenuItem("M_ToolsIOFiles")->trigger();
    if (setup == "tags") w->ui.chkBlockUseTags->setChecked(true);
    w->ui.SSTab->SetTab(tab);
    auto* bar = w->findChild<QWidget*>(grip);
    const QSize least = w->size();
    if (shrunk) QVERIFY(ResizeNow(&w.window(), least + QSize(300, 200)));
    DragBarToItsLimit(&w.window(), bar, sideways, BarEnd(end));
    const QRect at_limit = bar->geometry();
    DragBarToItsLimit(&w.window(), bar, sideways, BarEnd(end));
    QCOMPARE(bar->geometry(), at_limit);  // it goes no further
    if (shrunk) QVERIFY(WalkPath(&w.window(), StepsBetween(w->size(), least, 10)));
    const QStringList problems = LayoutProblems(&w.window());
    const QString picture = "frmMain-" + grip + (end == int(BarEnd::kStart) ? "-start" : "-end") +
                            (shrunk ? "-shrunk" : "") + (setup.isEmpty() ? "" : "-" + setup);
    CaptureWindow(&w.window(), qPrintable(picture));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  }

  // The count labels beside each list's buttons show nine digits whole,
  // clear of the buttons.
  void countsShowWhole_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("selected");
    QTest::newRow("content of folder(s)") << 0 << "labListCnt" << "labListSel";
    QTest::newRow("files to scan") << 0 << "labFileCnt" << "labFileSel";
    QTest::newRow("string pairs") << 1 << "LabStringCnt" << "LabStringSel";
  }

  void countsShowWhole() {
    QFETCH(int, tab);
    QFETCH(QString, count);
    QFETCH(QString, selected);
    MainWindowFixture w;
    w->ui.SSTab->SetTab(tab);
    const int nine_digits = 999999999;
    const std::pair<QString, QString> labels[] = {{count, CountText(nine_digits, QString(), "object(s)")},
                                                  {selected, CountText(nine_digits, QString(), "selected")}};
    for (const auto& [name, text] : labels) {
      auto* label = w->findChild<QLabel*>(name);
      QVERIFY2(label != nullptr, qPrintable(name));
      WriteText(label, text);
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      QVERIFY2(needed <= label->contentsRect().width(),
               qPrintable(QStringLiteral("%1: \"%2\" needs %3 px of %4").arg(name, text).arg(needed).arg(label->contentsRect().width())));
    }
    const QStringList problems = LayoutProblems(&w.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  }

  // The window is never made smaller than it was designed.
  void theLeastSize() {
    MainWindowFixture w;
    const QSize least = w->size();
    w->resize(least.width() - 100, least.height() - 100);
    QTRY_COMPARE(w->size(), least);
  }

  // Both tabs look right at the designed size and as large as the screen: every caption
  // whole, nothing overlapping or outside its frame. With TENVIK_CAPTURE_DIR
  // set, pictures of the window and of the screen are saved there.
  void theLayoutLooksRight() {
    MainWindowFixture w;
    QScreen* screen = w->screen();
    const QString size = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    auto look = [&](const QString& state) {
      for (int tab = 0; tab < 2; ++tab) {
        w->ui.SSTab->SetTab(tab);
        QTest::qWait(50);
        const QStringList problems = LayoutProblems(&w.window());
        QVERIFY2(problems.isEmpty(), qPrintable(state + ", tab " + QString::number(tab) + ": " + problems.join("; ")));
        const QString name = QStringLiteral("frmMain-%1-%2-tab%3").arg(size, state).arg(tab);
        CaptureWindow(&w.window(), qPrintable(name));
        const QString folder = qEnvironmentVariable("TENVIK_CAPTURE_DIR");
        if (!folder.isEmpty()) screen->grabWindow(0).save(folder + "/screen-" + name + ".png");
      }
    };
    look("normal");
    QAction* frames = w->MenuItem("M_ToolsIOFiles");
    frames->trigger();
    QVERIFY(!w->ui.FraFileOutput->isHidden());
    look("frames");
    frames->trigger();
    // As large as the screen, where the screen is larger than the window's
    // least size (the offscreen screen is not).
    const QRect room = screen->availableGeometry();
    if (room.width() < w->m_resizer.InitW || room.height() < w->m_resizer.InitH) return;
    w->setGeometry(room);
    QTRY_COMPARE(w->size(), room.size());
    QTest::qWait(200);
    look("screen-sized");
  }
};

TENVIK_PROGRAM_TEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
