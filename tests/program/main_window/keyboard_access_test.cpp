// The main window's own controls as a keyboard-only user and a screen
// reader reach them, over a fixture folder listed by the real engine: the
// file popup menus opened on the current row by the Menu key and
// Shift+F10, the menu shortcuts taken from inside a single-line box, the
// tool windows taking the focus when they open, the properties window
// following a right click, and the lists' check boxes read and ticked
// through the accessible interface a reader uses.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "main_window/main_window.h"
#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "services/engine/engine.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/window_registry.h"
#include "support/access_check.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// Lists the folder's files (Search) and adds them all to the scan list,
// then clears every tick, so that the lists hold rows and nothing else.
void ListAndAdd(MainWindowFixture& w, const FixtureFolder& folder) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) folder.Write(name, "alpha\n");
  MainControls& ui = w->ui;
  ui.cboFullPath->setEditText(folder.path());
  ui.comGo->click();
  ui.comListSelAll->click();
  ui.comListAdd->click();
  for (VirtualListView* view : {w->VL_List, w->VL_File}) {
    w.app().engine().SetState(static_cast<ListId>(view->m_list_nbr), -1, 0);
    view->SetAll();
    view->Refresh();
  }
}

QString NameOf(MainWindowFixture& w, VirtualListView* view, int row) {
  return QString::fromUtf8(w.app().engine().GetFilename(static_cast<ListId>(view->m_list_nbr), row));
}

QPoint CellCentre(VirtualListView* view, int row, int column) {
  return view->hWnd()->visualRect(view->model()->index(row, column)).center();
}

QString Field(const char* window, const char* name) {
  return IsFormLoaded(window)->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// Makes row 1 of `view` current from the keyboard, then presses `key`
// there: the popup menu `menu` opens for that row, beside it.
void PopupByKey(VirtualListView* view, QMenu* menu, int key, Qt::KeyboardModifiers modifiers) {
  QWidget* list = view->hWnd();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  QTest::keyClick(list, Qt::Key_Down);
  QCOMPARE(view->GetItem(), 1);
  QTest::keyClick(list, Qt::Key(key), modifiers);
  QTRY_VERIFY(menu->isVisible());
  QVERIFY2(QRect(list->mapToGlobal(QPoint(0, 0)), list->size()).contains(menu->pos()),
           "the menu opens by the list, not where the mouse is");
}

// A single-line box as the X11 key scheme of the desktop makes it: it
// takes Ctrl+E (end of line) and Ctrl+K (delete to the end) for itself,
// as QLineEdit does there. Offscreen the scheme is Windows', where it
// takes neither, so the test puts this in the box's place.
class X11LineKeys : public QObject {
 public:
  bool took = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::ControlModifier || (key->key() != Qt::Key_E && key->key() != Qt::Key_K)) {
      return false;
    }
    took = true;
    key->accept();
    return true;
  }
};

}  // namespace

class KeyboardAccessTest : public QObject {
  Q_OBJECT

 private slots:
  // The Menu key and Shift+F10 open a list's file popup menu on its
  // current row, as a right click on the row does.
  void popupKeysOpenTheFileMenu_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("folder content, Menu") << "VL_List" << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("folder content, Shift+F10") << "VL_List" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("files to scan, Menu") << "VL_File" << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("files to scan, Shift+F10") << "VL_File" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("results, Menu") << "results" << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("results, Shift+F10") << "results" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
  }

  void popupKeysOpenTheFileMenu() {
    QFETCH(QString, list);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    if (list != "results") {
      VirtualListView* view = list == "VL_List" ? w->VL_List : w->VL_File;
      PopupByKey(view, w->PopupMenu("M_PopupFile"), key, Qt::KeyboardModifiers(modifiers));
      QCOMPARE(w->m_list.data(), view);
      QCOMPARE(w->MenuItem("M_PopupFile_Open")->text(), "Open  '" + NameOf(w, view, 1) + "'");
      w->PopupMenu("M_PopupFile")->hide();
      return;
    }
    // The results window's lists offer M_PopupFile2 the same way.
    MainControls& ui = w->ui;
    ui.comFileSelAll->click();
    ui.txtStringFind->setText("alpha");
    ui.comStringAdd->click();
    ui.comStringSelAll->click();
    QString caption, expected;
    ModalAnswerer answers;
    answers.Do("frmResult", [&](QWidget* results) {
      VirtualListView* view = qobject_cast<ResultsWindow*>(results)->panel(ResultsWindow::kMatched)->view();
      QMenu* menu = w->PopupMenu("M_PopupFile2");
      PopupByKey(view, menu, key, Qt::KeyboardModifiers(modifiers));
      caption = menu->actions().first()->text();
      expected = "  '" + NameOf(w, view, 1) + "'";
      menu->hide();
      results->close();
    });
    ui.comStringFind->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(caption.endsWith(expected), qPrintable(caption + " for" + expected));
  }

  // A menu shortcut works while a single-line box has the focus, even
  // where the desktop's key scheme gives the box that key: File, Import,
  // "Strings list" (Ctrl+E) asks for its file from every such box.
  void menuShortcutsPassSingleLineBoxes_data() {
    QTest::addColumn<QString>("box");
    for (const char* box : {"txtStringFind", "txtStringReplace", "TxtSeqKeyword", "TxtSeqNb", "TxtIncrement",
                            "txtFileInput", "txtFileOutput", "cboFullPath", "cboFolderFile"}) {
      QTest::newRow(box) << box;
    }
  }

  void menuShortcutsPassSingleLineBoxes() {
    QFETCH(QString, box);
    MainWindowFixture w;
    MainControls& ui = w->ui;
    QTest::keySequence(&w.window(), QKeySequence("Ctrl+M"));  // the list-file frames
    ui.chkNumber->setChecked(true);
    ui.chkFileInput->setChecked(true);
    ui.chkFileOutput->setChecked(true);
    auto* field = w->findChild<QWidget*>(box);
    ui.SSTab->SetTab(ui.SSTab->Page(0)->isAncestorOf(field) ? 0 : 1);
    w->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    X11LineKeys x11;
    field->installEventFilter(&x11);
    ModalAnswerer answers(3000);
    answers.Press("dlgFile", "CancelButton");
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(!x11.took, "the box took the menu's key for itself");
  }

  // A tool window opened by its command takes the focus, so Esc (and
  // whatever the user types next) reaches it, not the main window; closed,
  // it hands the focus back.
  void toolWindowsTakeTheFocus_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("command");
    QTest::newRow("properties") << "frmProperties" << "M_PopupFile_Properties";
    QTest::newRow("statistics") << "frmStatistics" << "M_PopupFile_Stats";
    QTest::newRow("find in list") << "frmFind" << "M_PopupFile_Find";
    QTest::newRow("character table") << "frmControl" << "M_ToolsSpecialChars";
  }

  void toolWindowsTakeTheFocus() {
    QFETCH(QString, window);
    QFETCH(QString, command);
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    w->VL_List->hWnd()->setFocus();
    QTest::keyClick(w->VL_List->hWnd(), Qt::Key_Home);
    w->m_list = w->VL_List;
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
    w->MenuItem(command)->trigger();
    QWidget* tool = IsFormLoaded(window);
    QVERIFY(tool != nullptr && tool->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), tool);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    QTRY_VERIFY(IsFormLoaded(window) == nullptr);
    // Closed, it gives the focus back to the main window.
    QTRY_COMPARE(QApplication::activeWindow(), &w.window());
  }

  // An open properties window follows a right click on another row, as it
  // follows a left click and the arrow keys.
  void propertiesFollowARightClick() {
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    VirtualListView* view = w->VL_List;
    view->SetActiveItem(0);
    w->m_list = view;
    w->MenuItem("M_PopupFile_Properties")->trigger();
    QCOMPARE(Field("frmProperties", "txtFilename"), NameOf(w, view, 0));
    QTest::mouseClick(view->hWnd()->viewport(), Qt::RightButton, {}, CellCentre(view, 2, 2));
    QCOMPARE(Field("frmProperties", "txtFilename"), NameOf(w, view, 2));
    w->PopupMenu("M_PopupFile")->hide();
    IsFormLoaded("frmProperties")->close();
  }

  // A reader names each box by the label beside it, not by the frame it
  // stands in (all three numbering boxes once read "Incremental
  // Numbering", every properties field "Details").
  void boxesAreNamedByTheirLabels_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("find string") << "frmMain" << "txtStringFind" << "Find string";
    QTest::newRow("replace by") << "frmMain" << "txtStringReplace" << "Replace by";
    QTest::newRow("numbering pattern") << "frmMain" << "TxtSeqKeyword" << "Pattern";
    QTest::newRow("numbering start") << "frmMain" << "TxtSeqNb" << "Start value";
    QTest::newRow("numbering increment") << "frmMain" << "TxtIncrement" << "Increment";
    QTest::newRow("properties, name") << "frmProperties" << "txtFilename" << "Name";
    QTest::newRow("properties, type") << "frmProperties" << "txtFileType" << "Type:";
    QTest::newRow("properties, location") << "frmProperties" << "txtFileLocation" << "Location:";
    QTest::newRow("properties, modified") << "frmProperties" << "txtFileModified" << "Modified:";
  }

  void boxesAreNamedByTheirLabels() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, name);
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    if (window == "frmProperties") {
      w->VL_List->SetActiveItem(0);
      w->m_list = w->VL_List;
      w->MenuItem("M_PopupFile_Properties")->trigger();
    }
    QWidget* shown = IsFormLoaded(window);
    QVERIFY(shown != nullptr);
    QWidget* field = shown->findChild<QWidget*>(box);
    QVERIFY(field != nullptr);
    QCOMPARE(AccessibleName(field), name);
    if (shown != &w.window()) shown->close();
  }

  // A box with no label on screen is labelled for a reader all the same:
  // a reader names an editable combo box by its text, and its label comes
  // from a label relation, so once text is typed it still says what the
  // box is for.
  void boxesWithoutALabelAreLabelledForReaders_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("find in the file list") << "frmFind";
    QTest::newRow("find string in files") << "frmFindString";
  }

  void boxesWithoutALabelAreLabelledForReaders() {
    QFETCH(QString, window);
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    w->m_list = w->VL_List;
    QStringList labels{QStringLiteral("not asked")};
    const auto read = [&](QWidget* shown) {
      auto* box = shown->findChild<QComboBox*>("TxtFind");
      box->setEditText("alpha");
      labels.clear();
      for (const auto& [label, relation] : QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label)) {
        labels << label->text(QAccessible::Name);
      }
    };
    if (window == "frmFind") {
      w->MenuItem("M_PopupFile_Find")->trigger();
      read(IsFormLoaded(window));
      IsFormLoaded(window)->close();
    } else {
      ModalAnswerer answers;
      answers.Do(window, read);
      answers.Press(window, "comCancel");
      w->MenuItem("M_PopupFile_FindIn")->trigger();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    }
    QCOMPARE(labels, QStringList{QStringLiteral("Text to find")});
  }

  // A reader meets the state column's check box as a check box: it reads
  // as what it ticks, says whether the row is ticked, and its toggle action
  // ticks it as a click does; the other cells read as their text.
  void checkBoxesAreReadAndToggled_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("text_column");
    QTest::addColumn<QString>("ticks");  // what the first row's box reads as
    QTest::newRow("folder content") << "VL_List" << 2 << "a.txt";
    QTest::newRow("files to scan") << "VL_File" << 2 << "a.txt";
    QTest::newRow("string pairs") << "VL_String" << 1 << "alpha";
  }

  void checkBoxesAreReadAndToggled() {
    QFETCH(QString, list);
    QFETCH(int, text_column);
    QFETCH(QString, ticks);
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    w->ui.txtStringFind->setText("alpha");
    w->ui.comStringAdd->click();
    VirtualListView* view = list == "VL_List" ? w->VL_List : list == "VL_File" ? w->VL_File : w->VL_String;
    const auto engine_list = static_cast<ListId>(view->m_list_nbr);
    Engine& engine = w.app().engine();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view->hWnd());
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QAccessibleInterface* box = table->tableInterface()->cellAt(0, 0);
    QVERIFY(box != nullptr);
    QCOMPARE(box->role(), QAccessible::CheckBox);  // the bus carries no "checkable": the role says it
    QVERIFY(box->state().checkable);
    QVERIFY(!box->state().checked);
    QCOMPARE(box->text(QAccessible::Name), ticks);
    QAccessibleActionInterface* actions = box->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(engine.GetState(engine_list, 0), 1);
    QVERIFY(table->tableInterface()->cellAt(0, 0)->state().checked);
    QCOMPARE(qobject_cast<QLabel*>(view->labSel.data())->text(), QStringLiteral("1 selected"));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(engine.GetState(engine_list, 0), 0);
    QVERIFY(!table->tableInterface()->cellAt(0, 0)->state().checked);

    QAccessibleInterface* text = table->tableInterface()->cellAt(0, text_column);
    QCOMPARE(text->text(QAccessible::Name), view->AskText(0, text_column));
    QVERIFY(!text->text(QAccessible::Name).isEmpty());
    QVERIFY(!text->state().checkable);
    QCOMPARE(text->role(), QAccessible::Cell);
    // The box's column has no caption on screen; a reader hears what it holds.
    QCOMPARE(table->child(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(table->child(0)->text(QAccessible::Name), QStringLiteral("Selected"));
  }

  // The results window's first column shows a mark (matched, no match,
  // failed), not a box: a reader is offered nothing to tick there, and
  // hears the row's file with its mark in words, under the column "Result".
  void resultMarksAreNoCheckBoxes() {
    FixtureFolder folder;
    MainWindowFixture w;
    ListAndAdd(w, folder);
    MainControls& ui = w->ui;
    ui.comFileSelAll->click();
    ui.txtStringFind->setText("alpha");
    ui.comStringAdd->click();
    ui.comStringSelAll->click();
    bool checkable = true;
    QStringList actions{QStringLiteral("not asked")};
    QString mark_name, header_name, first_name;
    ModalAnswerer answers;
    answers.Do("frmResult", [&](QWidget* results) {
      VirtualListView* view = qobject_cast<ResultsWindow*>(results)->panel(ResultsWindow::kMatched)->view();
      QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view->hWnd());
      QAccessibleInterface* mark = table->tableInterface()->cellAt(0, 0);
      checkable = mark->state().checkable;
      actions = mark->actionInterface()->actionNames();
      mark_name = mark->text(QAccessible::Name);
      first_name = view->AskText(0, 1);
      header_name = table->child(0)->text(QAccessible::Name);
      results->close();
    });
    ui.comStringFind->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(!checkable);
    QCOMPARE(mark_name, first_name + QStringLiteral(", matched"));
    QCOMPARE(header_name, QStringLiteral("Result"));
    QVERIFY2(!actions.contains(QAccessibleActionInterface::toggleAction()), qPrintable(actions.join(", ")));
  }
};

TENVIK_PROGRAM_TEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
