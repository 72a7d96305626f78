// What a screen reader hears from the lists, where Qt's accessibility is
// active (X11 with the accessibility bus; ctest starts this test through
// scripts/with_accessibility_bus.sh): the events are caught on their way to
// the bus. A plain check box is heard first, so a run that hears nothing
// fails instead of passing.
//
// A tick by Space, by the reader's Toggle action or by a click on the box
// is told as a change of the check cell's "checked"; the focus is told on
// the current row's first cell, which reads as the row with its tick; a
// command's frame tells the focus back on the control it left; the match
// viewer tells the match under review as its view's selection.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "main_window/main_window.h"
#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_fixture.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/reader_listener.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// One event on its way to the bus, read when it was sent.
struct Heard {
  QAccessible::Event type = QAccessible::InvalidEvent;
  QObject* object = nullptr;  // the widget, or the list of a cell
  int row = -1;               // a table cell's
  int column = -1;
  QString name;
  QAccessible::Role role = QAccessible::NoRole;
  bool checked = false;
  bool checkedChanged = false;
  int selectionStart = -1;  // a text selection's
  int selectionEnd = -1;
};

std::vector<Heard>& Events() {
  static std::vector<Heard> events;
  return events;
}

void Listen(QAccessibleEvent* event) {
  if (event->type() != QAccessible::Focus && event->type() != QAccessible::StateChanged &&
      event->type() != QAccessible::TextSelectionChanged) {
    return;
  }
  Heard heard;
  heard.type = event->type();
  QAccessibleInterface* iface = event->accessibleInterface();
  if (iface == nullptr) return;
  heard.name = iface->text(QAccessible::Name);
  heard.role = iface->role();
  heard.checked = iface->state().checked;
  if (QAccessibleTableCellInterface* cell = iface->tableCellInterface()) {
    heard.row = cell->rowIndex();
    heard.column = cell->columnIndex();
    heard.object = cell->table() != nullptr ? cell->table()->object() : nullptr;
  } else {
    heard.object = iface->object();
  }
  if (event->type() == QAccessible::StateChanged) {
    heard.checkedChanged = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
  }
  if (event->type() == QAccessible::TextSelectionChanged) {
    heard.selectionStart = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionStart();
    heard.selectionEnd = static_cast<QAccessibleTextSelectionEvent*>(event)->selectionEnd();
  }
  Events().push_back(heard);
}

// The tick changes heard since `from`.
std::vector<Heard> TicksSince(size_t from) {
  std::vector<Heard> ticks;
  for (size_t k = from; k < Events().size(); ++k) {
    if (Events()[k].type == QAccessible::StateChanged && Events()[k].checkedChanged) ticks.push_back(Events()[k]);
  }
  return ticks;
}

const Heard* LastFocus() {
  for (auto it = Events().rbegin(); it != Events().rend(); ++it) {
    if (it->type == QAccessible::Focus) return &*it;
  }
  return nullptr;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = QGuiApplication::focusWindow();
  QVERIFY(window != nullptr);
  QTest::keyClick(window, key, modifiers);
}

// The fixture folder listed, its files in the scan list and a pair added,
// no row ticked, the window active.
void Prepare(MainWindowFixture& w, const FixtureFolder& folder) {
  for (const char* name : {"a.txt", "b.txt"}) folder.Write(name, "alpha\n");
  MainControls& ui = w->ui;
  ui.cboFullPath->setEditText(folder.path());
  ui.comGo->click();
  ui.comListSelAll->click();
  ui.comListAdd->click();
  ui.txtStringFind->setText("alpha");
  ui.comStringAdd->click();
  for (VirtualListView* view : {w->VL_List, w->VL_File, w->VL_String}) {
    w.app().engine().SetState(static_cast<ListId>(view->m_list_nbr), -1, 0);
    view->SetAll();
    view->Refresh();
  }
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
}

VirtualListView* ViewNamed(MainWindowFixture& w, const QString& name) {
  return name == "VL_List" ? w->VL_List : name == "VL_File" ? w->VL_File : w->VL_String;
}

// The list named `name` of a prepared window, on its page.
VirtualListView* ListOnItsPage(MainWindowFixture& w, const QString& name) {
  w->ui.SSTab->SetTab(name == "VL_String" ? 1 : 0);
  return ViewNamed(w, name);
}

}  // namespace

class ReaderEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (const QString why = WhyNoReaderListens(); !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY2(ListenAsAReader(&Listen), "accessibility never became active on the bus");
  }

  // The check the others stand on: a plain check box's tick is heard.
  void aCheckBoxTickIsHeard() {
    QCheckBox box("Include sub-directories");
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    const size_t from = Events().size();
    QTest::keyClick(&box, Qt::Key_Space);
    const std::vector<Heard> ticks = TicksSince(from);
    QCOMPARE(int(ticks.size()), 1);
    QCOMPARE(ticks[0].object, &box);
    QVERIFY(ticks[0].checked);
  }

  // A row ticked and unticked is heard each time, on its check cell, by
  // each way a user ticks it.
  void listTicksAreHeard_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("how");
    for (const char* list : {"VL_List", "VL_File", "VL_String"}) {
      for (const char* how : {"Space", "Toggle action", "click on the box"}) {
        QTest::addRow("%s, %s", list, how) << list << how;
      }
    }
  }

  void listTicksAreHeard() {
    QFETCH(QString, list);
    QFETCH(QString, how);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    VirtualListView* view = ListOnItsPage(w, list);
    VirtualListWidget* widget = view->hWnd();
    widget->setFocus(Qt::TabFocusReason);
    view->SetActiveItem(0);
    for (const bool ticked : {true, false}) {
      const size_t from = Events().size();
      if (how == "Space") {
        Press(Qt::Key_Space);
      } else if (how == "Toggle action") {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(widget)->tableInterface()->cellAt(0, 0);
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      } else {
        const QRect box = widget->visualRect(view->model()->index(0, 0));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(8, box.height() / 2));
      }
      QCOMPARE(view->IsTicked(0, 0), ticked);
      const std::vector<Heard> ticks = TicksSince(from);
      QCOMPARE(int(ticks.size()), 1);
      QCOMPARE(ticks[0].object, widget);
      QCOMPARE(ticks[0].row, 0);
      QCOMPARE(ticks[0].column, 0);
      QCOMPARE(ticks[0].checked, ticked);
      QCOMPARE(ticks[0].role, QAccessible::CheckBox);
    }
  }

  // The focus is told on the current row's first cell: read as the row's
  // file (or pair) with its tick, whichever cell was clicked or moved to,
  // and after the list itself, so it is what the reader says last.
  void theFocusIsToldOnTheRow_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder content, Tab") << "VL_List" << "Tab" << "a.txt";
    QTest::newRow("folder content, click on the name") << "VL_List" << "click" << "b.txt";
    QTest::newRow("files to scan, Down") << "VL_File" << "Down" << "b.txt";
    QTest::newRow("pairs, click on the name") << "VL_String" << "click" << "alpha";
  }

  void theFocusIsToldOnTheRow() {
    QFETCH(QString, list);
    QFETCH(QString, how);
    QFETCH(QString, name);
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    VirtualListView* view = ListOnItsPage(w, list);
    VirtualListWidget* widget = view->hWnd();
    w.app().engine().SetState(static_cast<ListId>(view->m_list_nbr), 0, 1);
    if (how == "Tab") {
      widget->previousInFocusChain()->setFocus(Qt::TabFocusReason);
      Press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), widget);
    } else if (how == "Down") {
      widget->setFocus(Qt::TabFocusReason);
      view->SetActiveItem(0);
      Press(Qt::Key_Down);
    } else {
      const int row = list == "VL_String" ? 0 : 1;
      QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                        widget->visualRect(view->model()->index(row, 2)).center());
    }
    QTRY_VERIFY(LastFocus() != nullptr && LastFocus()->object == widget && LastFocus()->row == view->GetItem());
    const Heard* focus = LastFocus();
    QCOMPARE(focus->column, 0);
    QCOMPARE(focus->name, name);
    QCOMPARE(focus->role, QAccessible::CheckBox);
    QCOMPARE(focus->checked, view->GetItem() == 0);
  }

  // When a command's frame ends, the reader is told the focus is back on
  // the control the user pressed, as the window has it.
  void theFocusIsToldBackAfterACommand() {
    FixtureFolder folder;
    MainWindowFixture w;
    Prepare(w, folder);
    QPushButton* invert = w->ui.comListInvAll;
    invert->setFocus(Qt::TabFocusReason);
    const size_t from = Events().size();
    Press(Qt::Key_Space);
    QTRY_COMPARE(QApplication::focusWidget(), invert);
    QVERIFY2(Events().size() > from, "nothing told");
    QCOMPARE(LastFocus()->object, invert);
  }

  // Next in the match viewer is told as the view's selection moving to the
  // match now under review.
  void theMatchUnderReviewIsToldAsTheSelection() {
    ReviewFixture review;
    review.folder.Write("a.txt", "one alpha\ntwo alpha\n");
    review.Prepare("alpha", "omega");
    std::vector<Heard> selections;
    QString text;
    ModalAnswerer answers;
    answers.Do(kViewer, [&](QWidget* window) {
      MatchWindow* viewer = Viewer(window);
      PaintNow(viewer);
      const size_t from = Events().size();
      viewer->controls().comNext->click();
      PaintNow(viewer);
      QTRY_VERIFY(std::any_of(Events().begin() + from, Events().end(),
                              [](const Heard& h) { return h.type == QAccessible::TextSelectionChanged; }));
      for (size_t k = from; k < Events().size(); ++k) {
        if (Events()[k].type == QAccessible::TextSelectionChanged && Events()[k].object == viewer->view()) {
          selections.push_back(Events()[k]);
        }
      }
      text = viewer->view()->surface().paintedLines().join('\n');
    });
    answers.Press(kViewer, "comSkipFile");
    review.Find();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(int(selections.size()), 1);
    const Heard& moved = selections.front();
    QCOMPARE(text.mid(moved.selectionStart, moved.selectionEnd - moved.selectionStart), QStringLiteral("alpha"));
    QCOMPARE(moved.selectionStart, text.indexOf("two alpha") + 4);
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(ReaderEventsTest)
#include "reader_events_test.moc"
