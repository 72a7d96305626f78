// The "Select Files" tab as a user meets it, with the real engine on a
// small fixture tree: the routes into a folder listing, the cells, sorting,
// keys and mouse of the two file lists, the selection and duplicate
// commands, and the scan list from adding to removing.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include "main_window/folder_tree.h"
#include "main_window/main_window.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/owner_gate.h"
#include "services/windows/system_colours.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::MainWindowFixture;
using tenvik::testing::Settings;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

// Every column shown.
const Settings kAllColumns{{"Columns", "1111111111"}};

// a.txt and b.log at the top, sub/c.txt and sub/a.txt below.
void MakeTree(FixtureFolder& folder) {
  folder.Write("a.txt", "alpha\n");
  folder.Write("b.log", "bravo bravo\n");
  folder.Write("sub/c.txt", "charlie\n");
  folder.Write("sub/a.txt", "alpha again\n");
}

// The names the list shows, in its order.
QStringList Names(MainWindow& w, VirtualListView* view) {
  QStringList names;
  for (int row = 0; row < view->RowCount(); ++row) names << view->AskText(row, w.m_list_map[TV_COL_FILENAME].position);
  return names;
}

QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

// Shows the window and waits until it is active (the first activation ends
// the loading, before which the tree takes no clicks).
void Activate(MainWindowFixture& w) {
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w.window()));
}

void PressShift(MainWindowFixture& w, bool down) {
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w.window();
  if (down) {
    QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier);
  } else {
    QTest::keyRelease(target, Qt::Key_Shift, Qt::NoModifier);
  }
}

void ClickFolder(MainWindowFixture& w, const QString& path, Qt::MouseButton button) {
  FolderTree* tree = w->ui.treFolder;
  QVERIFY(tree->SetCurrentFolder(path));
  const QPoint point = tree->visualRect(tree->currentIndex()).center();
  QTest::mouseClick(tree->viewport(), button, Qt::NoModifier, point);
}

void Search(MainWindowFixture& w, const QString& path) {
  w->ui.cboFullPath->setEditText(path);
  w->ui.comGo->click();
}

void Apply(MainWindowFixture& w, const QString& pattern) {
  w->ui.cboFolderFile->setEditText(pattern);
  w->ui.comFilter->click();
}

// The cell's place in the list window, in viewport pixels.
QRect CellRect(VirtualListView* view, int row, int column) {
  return view->hWnd()->visualRect(view->model()->index(row, column));
}

}  // namespace

class FilesTabTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  // Every route ends in one listing of the folder, with or without its
  // sub-folders; the frame names the folder of the last Search or click.
  void theRoutesIntoAListing_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("recursive_caption");
    const QStringList top{"a.txt", "b.log"};
    const QStringList all{"a.txt", "a.txt", "b.log", "c.txt"};
    QTest::newRow("Search") << "search" << top << false;
    QTest::newRow("Search with Shift held") << "shift search" << all << true;
    QTest::newRow("tree click") << "tree" << top << false;
    QTest::newRow("tree click with Shift held") << "shift tree" << all << true;
    QTest::newRow("Apply after a Search") << "apply" << QStringList{"a.txt"} << false;
    QTest::newRow("Apply with Shift held lists no sub-folder") << "shift apply" << QStringList{"a.txt"} << false;
    QTest::newRow("a pattern picked from the list") << "pick" << QStringList{"b.log"} << false;
    QTest::newRow("the recursion box ticked") << "recurse box" << all << false;
    QTest::newRow("a path typed with a trailing slash") << "trailing slash" << top << false;
    QTest::newRow("a path to no folder") << "missing" << QStringList{} << false;
  }
  void theRoutesIntoAListing() {
    QFETCH(QString, route);
    QFETCH(QStringList, listed);
    QFETCH(bool, recursive_caption);
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Activate(w);
    const QString path = folder.path();
    if (route.startsWith("shift")) {
      w->ui.cboFullPath->setFocus();
      PressShift(w, true);
      QCOMPARE(w->Panel("REC")->text(), QStringLiteral("REC"));
      route = route.mid(6);
    }
    if (route == "search") {
      Search(w, path);
    } else if (route == "tree") {
      ClickFolder(w, path, Qt::LeftButton);
    } else if (route == "apply") {
      const bool shift = w->m_shift_recurse;
      w->m_shift_recurse = false;
      Search(w, path);
      w->m_shift_recurse = shift;
      Apply(w, "*.txt");
    } else if (route == "pick") {
      Search(w, path);
      w->ui.cboFolderFile->addItem("*.log");
      QTest::keyClick(w->ui.cboFolderFile, Qt::Key_End);
      w->ui.cboFolderFile->setCurrentIndex(w->ui.cboFolderFile->count() - 1);
      emit w->ui.cboFolderFile->activated(w->ui.cboFolderFile->currentIndex());
    } else if (route == "recurse box") {
      Search(w, path);
      w->ui.chkRecurse->setChecked(true);
    } else if (route == "trailing slash") {
      Search(w, path + "/");
    } else if (route == "missing") {
      Search(w, path + "/nothing");
    }
    QCOMPARE(Sorted(Names(w.window(), w->VL_List)), listed);
    QCOMPARE(w->VL_List->RowCount(), listed.size());
    QCOMPARE(w->ui.labListCnt->text(), QStringLiteral("%1 object(s)").arg(listed.size()));
    QCOMPARE(w->ui.fraFolder->title().endsWith("(and sub-folders)"), recursive_caption);
    // A listing ends the Shift request; the panel keeps "REC" until Shift
    // is let go.
    QVERIFY(!w->m_shift_recurse);
    PressShift(w, false);
  }

  // What a user may type: the home folder, a path relative to the folder
  // shown, a file, patterns with empty items.
  void typedPathsAndPatterns_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("relative to the folder shown") << "sub" << "" << QStringList{"a.txt", "c.txt"};
    QTest::newRow("a path to a file") << "a.txt" << "" << QStringList{};
    QTest::newRow("a pattern list with empty items") << "." << ";*.txt;;*.log;" << QStringList{"a.txt", "b.log"};
    QTest::newRow("a pattern that matches nothing") << "." << "*.none" << QStringList{};
  }
  void typedPathsAndPatterns() {
    QFETCH(QString, path);
    QFETCH(QString, pattern);
    QFETCH(QStringList, listed);
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    if (!pattern.isEmpty()) w->ui.cboFolderFile->setEditText(pattern);
    Search(w, path);
    QCOMPARE(Sorted(Names(w.window(), w->VL_List)), listed);
  }

  void theHomeFolderByItsTilde() {
    MainWindowFixture w(kAllColumns);
    w->ui.cboFolderFile->setEditText("*.none-such");
    Search(w, "~");
    QCOMPARE(w->m_current_folder, QDir::homePath());
    QCOMPARE(w->m_paths, QStringList{"~"});
  }

  // A name holding a newline or bytes that are not UTF-8 shows with U+FFFD
  // and goes on by its bytes: into the scan list, with its file found.
  void oddNamesKeepTheirBytes() {
    FixtureFolder folder;
    const QByteArray odd = folder.pathBytes() + "/bad\xff\xfename.txt";
    const QByteArray newline = folder.pathBytes() + "/two\nlines.txt";
    for (const QByteArray& name : {odd, newline}) {
      const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
      QVERIFY(fd >= 0);
      QCOMPARE(::write(fd, "text\n", 5), 5);
      ::close(fd);
    }
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    QCOMPARE(w->VL_List->RowCount(), 2);
    const QStringList names = Sorted(Names(w.window(), w->VL_List));
    QCOMPARE(names[0], QString::fromUtf8("bad\xff\xfename.txt"));
    QVERIFY(names[0].contains(QChar(0xFFFD)));
    QCOMPARE(names[1], QStringLiteral("two\nlines.txt"));
    w->ui.comListSelAll->click();
    w->ui.comListAdd->click();
    QCOMPARE(w->VL_File->RowCount(), 2);
    QList<QByteArray> paths;
    for (int row = 0; row < 2; ++row) paths << w.app().engine().GetFullName(ScanList, row);
    QVERIFY(paths.contains(odd));
    QVERIFY(paths.contains(newline));
    QCOMPARE(w.app().engine().GetFlag(ScanList, 0), 0);
    QCOMPARE(w.app().engine().GetFlag(ScanList, 1), 0);
  }

  // A tree 60 folders deep is listed whole.
  void aDeepTreeIsListedWhole() {
    FixtureFolder folder;
    QString deep;
    for (int level = 0; level < 60; ++level) deep += QStringLiteral("level%1/").arg(level);
    folder.Write(deep + "bottom.txt", "x");
    MainWindowFixture w(kAllColumns);
    w->ui.chkRecurse->setChecked(true);
    Search(w, folder.path());
    QCOMPARE(Names(w.window(), w->VL_List), QStringList{"bottom.txt"});
  }

  // Cancel during a listing (the flag the progress window's Cancel sets)
  // leaves the folder list empty, without a message.
  void aCancelledListingShowsNothing() {
    FixtureFolder folder;
    for (int k = 0; k < 3000; ++k) folder.Write(QStringLiteral("many/f%1.txt").arg(k), "x");
    MainWindowFixture w(kAllColumns);
    QTimer::singleShot(0, [&] { w.app().interrupt().ISet(); });
    Search(w, folder.path() + "/many");
    QCOMPARE(w->VL_List->RowCount(), 0);
    QCOMPARE(w->ui.labListCnt->text(), QStringLiteral("0 object(s)"));
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
    w.app().interrupt().IReset();
    Search(w, folder.path() + "/many");
    QCOMPARE(w->VL_List->RowCount(), 3000);
  }

  void theSearchHistoryKeepsEachPathOnce() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    Search(w, folder.path());
    Search(w, folder.path() + "/sub");
    QCOMPARE(w->m_paths, (QStringList{folder.path(), folder.path() + "/sub"}));
    QCOMPARE(w->ui.cboFullPath->count(), 2);
    QCOMPARE(w->ui.fraFolder->title(), QStringLiteral(" Content of '%1/sub' ").arg(folder.path()));
    QCOMPARE(w->m_current_folder, folder.path() + "/sub");
  }

  // A right click makes the folder current in the tree and lists nothing;
  // Apply then still uses the folder listed before.
  void aRightClickInTheTreeListsNothing() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Activate(w);
    Search(w, folder.path());
    ClickFolder(w, folder.path() + "/sub", Qt::RightButton);
    QCOMPARE(w->ui.treFolder->CurrentFolder(), folder.path() + "/sub");
    QCOMPARE(w->VL_List->RowCount(), 2);
    Apply(w, "*.txt");
    QCOMPARE(Names(w.window(), w->VL_List), QStringList{"a.txt"});
  }

  void theListingGoesToTheOutputFile() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    w->ui.chkFileOutput->setChecked(true);
    ModalAnswerer answers;
    QString text;
    answers.Do("frmMsgBox", [&](QWidget* box) { text = box->findChild<QLabel*>("LabMessage")->text(); })
        .Press("frmMsgBox", "ComOK");
    Search(w, folder.path());
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(text.startsWith("Since the 'Output to file' option is selected"));

    const QString output = folder.path() + "/found.sfl";
    w->ui.txtFileOutput->setText(output);
    answers.Do("frmMsgBox", [&](QWidget* box) { text = box->findChild<QLabel*>("LabMessage")->text(); })
        .Press("frmMsgBox", "ComOK");
    Search(w, folder.path());
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(text.endsWith(output));
    QCOMPARE(w->VL_List->RowCount(), 0);
    const QByteArray listed = folder.Read("found.sfl");
    QVERIFY(listed.contains(folder.File("a.txt")));
    QVERIFY(listed.contains(folder.File("b.log")));
  }

  // Each column's text, the check box of the state cell and the row's
  // colours from its state.
  void theCellsOfAListedFile() {
    FixtureFolder folder;
    folder.Write("a.txt", "alpha\n");
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    VirtualListView* view = w->VL_List;
    QCOMPARE(view->RowCount(), 1);
    auto text = [&](int type) { return view->AskText(0, w->m_list_map[static_cast<size_t>(type)].position); };
    QCOMPARE(text(TV_COL_FILENAME), QStringLiteral("a.txt"));
    QCOMPARE(text(TV_COL_PATH), folder.path());
    QCOMPARE(text(TV_COL_STATE), QString());
    if (w->m_list_map[TV_COL_SIZE].shown) QVERIFY(text(TV_COL_SIZE).contains('6'));
    if (w->m_list_map[TV_COL_TYPE].shown) QVERIFY(!text(TV_COL_TYPE).isEmpty());
    QCOMPARE(view->AskImage(0, 0), 0);
    w.app().engine().SetState(FolderList, 0, 1);
    QCOMPARE(view->AskImage(0, 0), 1);

    QColor back, fore;
    bool drawn = true;
    emit view->ItemDrawCallback(0, 0, back, fore, nullptr, drawn);
    QCOMPARE(back, SysColor(kSysInfoBackground));
    QCOMPARE(fore, SysColor(kSysWindowText));
    QVERIFY(!drawn);
    w.app().engine().SetState(FolderList, 0, 0);
    emit view->ItemDrawCallback(0, 0, back, fore, nullptr, drawn);
    QCOMPARE(back, SysColor(kSysWindow));
  }

  // A missing file in the scan list: a light red row with its name and
  // path, without type, times, size or attributes.
  void aMissingFileIsPaintedLightRed() {
    FixtureFolder folder;
    MainWindowFixture w(kAllColumns);
    const QByteArray list = folder.Write("scan.sfl", folder.File("gone.txt") + "\r\n");
    w->VL_File->SetCount(w.app().engine().LoadFileList(list, ProgramColumnFlags()));
    VirtualListView* view = w->VL_File;
    QCOMPARE(view->RowCount(), 1);
    QColor back, fore;
    bool drawn = true;
    emit view->ItemDrawCallback(0, 0, back, fore, nullptr, drawn);
    QCOMPARE(back, QColor(255, 128, 128));
    QCOMPARE(fore, SysColor(kSysWindow));
    auto text = [&](int type) { return view->AskText(0, w->m_file_map[static_cast<size_t>(type)].position); };
    QCOMPARE(text(TV_COL_FILENAME), QStringLiteral("gone.txt"));
    for (int type : {TV_COL_TYPE, TV_COL_CREATED, TV_COL_MODIFIED, TV_COL_SIZE, TV_COL_ATTRIB}) {
      QCOMPARE(text(type), QString());
    }
  }

  // A path of 4,000 bytes is shown whole.
  void aLongPathIsShownWhole() {
    FixtureFolder folder;
    QString path = folder.path();
    while (path.size() < 3900) path += "/" + QString(200, 'd');
    QVERIFY(QDir().mkpath(path));
    QFile file(path + "/x.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    MainWindowFixture w(kAllColumns);
    Search(w, path);
    QCOMPARE(w->VL_List->RowCount(), 1);
    QCOMPARE(w->VL_List->AskText(0, w->m_list_map[TV_COL_PATH].position), path);
  }

  // First click ascending with the upward mark, the next descending; the
  // other column goes back to the flat bar; the state column shows none.
  void theHeadersSortThroughTheEngine() {
    FixtureFolder folder;
    folder.Write("b.txt", "12345678");
    folder.Write("a.txt", "1");
    folder.Write("c.txt", "1234");
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    VirtualListView* view = w->VL_List;
    const int name = w->m_list_map[TV_COL_FILENAME].position;
    const int size = w->m_list_map[TV_COL_SIZE].position;
    QVERIFY(w->m_list_map[TV_COL_SIZE].shown);
    emit view->ColumnClick(name);
    QCOMPARE(Names(w.window(), view), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(view->HeaderIcon(name), int(kHeaderAscending));
    emit view->ColumnClick(name);
    QCOMPARE(Names(w.window(), view), (QStringList{"c.txt", "b.txt", "a.txt"}));
    QCOMPARE(view->HeaderIcon(name), int(kHeaderDescending));
    emit view->ColumnClick(size);
    QCOMPARE(Names(w.window(), view), (QStringList{"a.txt", "c.txt", "b.txt"}));
    QCOMPARE(view->HeaderIcon(size), int(kHeaderAscending));
    QCOMPARE(view->HeaderIcon(name), int(kHeaderUnsorted));
    emit view->ColumnClick(0);
    QCOMPARE(view->HeaderIcon(0), -1);
    QCOMPARE(view->HeaderIcon(size), int(kHeaderUnsorted));
    // A new listing rebuilds the columns without a mark, but the sort
    // state stays: the last sorted column goes on in the other direction.
    emit view->ColumnClick(size);
    Search(w, folder.path());
    QCOMPARE(view->HeaderIcon(size), int(kHeaderUnsorted));
    emit view->ColumnClick(size);
    QCOMPARE(view->HeaderIcon(size), int(kHeaderDescending));
    QCOMPARE(Names(w.window(), view), (QStringList{"b.txt", "c.txt", "a.txt"}));
  }

  // Space toggles the current row; Ctrl+S, D, I change every entry and
  // the counts but not the selected size; a click on the check box toggles
  // its row and writes the size, a click on the text does not toggle.
  void theKeysAndTheMouse() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Activate(w);
    Search(w, folder.path());
    VirtualListView* view = w->VL_List;
    Engine& engine = w.app().engine();
    QWidget* list = view->hWnd();
    QWidget* viewport = view->hWnd()->viewport();
    const QString name_before = w->Panel("TOTSEL")->text();

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellRect(view, 1, 2).center());
    QCOMPARE(engine.GetCount(FolderList, 1), 0);
    QCOMPARE(w->m_list.data(), view);
    QCOMPARE(w->m_panel.data(), w->Panel("TOTSEL"));
    QCOMPARE(view->GetItem(), 1);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(engine.GetState(FolderList, 1), 1);
    QCOMPARE(w->ui.labListSel->text(), QStringLiteral("1 selected"));
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(engine.GetCount(FolderList, 1), 2);
    QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(engine.GetCount(FolderList, 1), 0);
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(engine.GetCount(FolderList, 1), 0);
    QCOMPARE(w->Panel("TOTSEL")->text(), name_before);

    const QPoint box = CellRect(view, 0, 0).topLeft() + QPoint(8, 8);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(engine.GetState(FolderList, 0), 1);
    QCOMPARE(w->Panel("TOTSEL")->text(), QStringLiteral("6 B"));
    // Below the rows: nothing happens.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(8, viewport->height() - 4));
    QCOMPARE(engine.GetCount(FolderList, 1), 1);
  }

  // A right press on a row shows the file popup over that entry; its
  // selection and duplicate items act on the list it was opened over.
  void theFilePopupOverAList() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Activate(w);
    Search(w, folder.path());
    VirtualListView* view = w->VL_List;
    QTest::mousePress(view->hWnd()->viewport(), Qt::RightButton, Qt::NoModifier, CellRect(view, 1, 2).center());
    QMenu* popup = w->PopupMenu("M_PopupFile");
    QVERIFY(popup != nullptr);
    QTRY_VERIFY(popup->isVisible());
    popup->hide();
    QTest::mouseRelease(view->hWnd()->viewport(), Qt::RightButton, Qt::NoModifier, CellRect(view, 1, 2).center());
    QCOMPARE(w->m_list.data(), view);
    QCOMPARE(w->m_form.data(), &w.window());
    QCOMPARE(w->MenuItem("M_PopupFile_Open")->text(), QStringLiteral("Open  '%1'").arg(view->AskText(1, 2)));
    QVERIFY(w->MenuItem("M_PopupFile_SelectAll")->isEnabled());
    QVERIFY(!w->MenuItem("M_PopupFile_DeselectAll")->isEnabled());

    w->MenuItem("M_PopupFile_SelectAll")->trigger();
    QCOMPARE(w.app().engine().GetCount(FolderList, 1), 2);
    QCOMPARE(w->Panel("TOTSEL")->text(), QStringLiteral("18 B"));
    w->MenuItem("M_PopupFile_InvertAll")->trigger();
    QCOMPARE(w.app().engine().GetCount(FolderList, 1), 0);
    ModalAnswerer answers;
    answers.Press("frmMsgBox", "ComOK");
    w->MenuItem("M_PopupFile_DupType")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(w.app().engine().GetCount(FolderList, 1), 0);
  }

  // The scan list's Shift: a key with Shift held raises the request, a key
  // let go with Ctrl held ends it.
  void theScanListKeysCarryTheShiftRequest() {
    MainWindowFixture w(kAllColumns);
    emit w->VL_File->KeyDown('A', false, true, false);
    QVERIFY(w->m_shift_recurse);
    QCOMPARE(w->Panel("REC")->text(), QStringLiteral("REC"));
    emit w->VL_File->KeyUp('A', false, false, false);
    QVERIFY(w->m_shift_recurse);
    emit w->VL_File->KeyUp('A', true, false, false);
    QVERIFY(!w->m_shift_recurse);
    QCOMPARE(w->Panel("REC")->text(), QString());
    emit w->VL_List->KeyDown('A', false, true, false);
    QVERIFY(!w->m_shift_recurse);
  }

  void theSelectionButtons() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    Engine& engine = w.app().engine();
    QVERIFY(w->ui.comListSelAll->isEnabled());
    QVERIFY(!w->ui.comListDesAll->isEnabled());
    QVERIFY(!w->ui.comListAdd->isEnabled());
    w->ui.comListSelAll->click();
    QCOMPARE(engine.GetCount(FolderList, 1), 2);
    QVERIFY(!w->ui.comListSelAll->isEnabled());
    QVERIFY(w->ui.comListAdd->isEnabled());
    QCOMPARE(w->Panel("TOTSEL")->text(), QStringLiteral("18 B"));
    engine.SetState(FolderList, 0, 0);
    w->ui.comListInvAll->click();
    QCOMPARE(engine.GetState(FolderList, 0), 1);
    QCOMPARE(engine.GetState(FolderList, 1), 0);
    w->ui.comListDesAll->click();
    QCOMPARE(engine.GetCount(FolderList, 1), 0);
    QCOMPARE(w->m_list.data(), w->VL_List);
  }

  // Duplicates by one key: the engine sorts by it and selects all but the
  // first of each run, and a message gives the count.
  void theDuplicateCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("file names") << int(TV_COL_FILENAME) << 1 << "Duplicates found"
                                << "1 duplicate filenames have been found.";
    QTest::newRow("paths") << int(TV_COL_PATH) << 2 << "Duplicates found"
                           << "2 duplicate paths have been found.";
    QTest::newRow("real duplicates, none") << int(TV_DUPLICATE_REAL) << 0 << "No duplicates"
                                           << "No 'real' duplicate files have been found.";
  }
  void theDuplicateCommands() {
    QFETCH(int, key);
    QFETCH(int, selected);
    QFETCH(QString, title);
    QFETCH(QString, text);
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    w->ui.chkRecurse->setChecked(true);
    Search(w, folder.path());
    QCOMPARE(w->VL_List->RowCount(), 4);
    w->m_list = w->VL_List;
    ModalAnswerer answers;
    QString shown_title, shown_text;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      shown_title = box->windowTitle();
      shown_text = box->findChild<QLabel*>("LabMessage")->text();
    }).Press("frmMsgBox", "ComOK");
    w->SelectDuplicates(key);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown_title, title);
    QCOMPARE(shown_text, text);
    QCOMPARE(w.app().engine().GetCount(FolderList, 1), selected);
    QCOMPARE(w->ui.labListSel->text(), QStringLiteral("%1 selected").arg(selected));
  }

  // A list of one entry: the failure message, then the none message.
  void aDuplicateSearchOnOneEntryFails() {
    FixtureFolder folder;
    folder.Write("a.txt", "x");
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    w->m_list = w->VL_List;
    ModalAnswerer answers;
    QStringList titles;
    auto read = [&](QWidget* box) { titles << box->windowTitle(); };
    answers.Do("frmMsgBox", read).Press("frmMsgBox", "ComOK").Do("frmMsgBox", read).Press("frmMsgBox", "ComOK");
    w->M_PopupFile_DupSize_Click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(titles, (QStringList{"Error", "No duplicates"}));
  }

  // Files the engine does not take for plain text are asked about once
  // each, unless "No to All" or "Yes to All" answers for the rest.
  void theAddAsksAboutFilesThatAreNoText_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("added");
    QTest::newRow("No to all") << "ComNoAll" << 1 << 1;
    QTest::newRow("Yes to all") << "ComYesAll" << 1 << 3;
    QTest::newRow("Yes, then No") << "ComYes" << 2 << 2;
  }
  void theAddAsksAboutFilesThatAreNoText() {
    QFETCH(QString, answer);
    QFETCH(int, questions);
    QFETCH(int, added);
    FixtureFolder folder;
    folder.Write("a.txt", "text\n");
    folder.Write("b.png", "not text");
    folder.Write("c.png", "not text");
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    w->ui.comListSelAll->click();
    ModalAnswerer answers;
    int asked = 0;
    auto count = [&](QWidget* box) {
      if (box->windowTitle() == "Not plain text file suspected") ++asked;
    };
    answers.Do("frmMsgBox", count).Press("frmMsgBox", answer);
    if (questions == 2) answers.Do("frmMsgBox", count).Press("frmMsgBox", "ComNo");
    w->ui.comListAdd->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(asked, questions);
    QCOMPARE(w->VL_File->RowCount(), added);
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
  }

  // From the listing to the removal: every added entry selected, the same
  // files added twice listed twice, the counts and size panels following.
  void theScanListFromAddingToRemoving() {
    FixtureFolder folder;
    MakeTree(folder);
    MainWindowFixture w(kAllColumns);
    Search(w, folder.path());
    Engine& engine = w.app().engine();
    w->ui.comListSelAll->click();
    w->ui.comListAdd->click();
    QCOMPARE(w->VL_File->RowCount(), 2);
    QCOMPARE(w->ui.labFileCnt->text(), QStringLiteral("2 object(s)"));
    QCOMPARE(w->ui.labFileSel->text(), QStringLiteral("2 selected"));
    QCOMPARE(w->Panel("TOT")->text(), QStringLiteral("18 B"));
    engine.SetState(ScanList, 0, 0);
    w->ui.comListAdd->click();
    QCOMPARE(w->VL_File->RowCount(), 4);
    QCOMPARE(engine.GetCount(ScanList, 1), 4);
    QCOMPARE(w->VL_File->GetItem(), 0);

    engine.SetState(ScanList, 1, 0);
    w->ui.comFileRemSel->click();
    QCOMPARE(w->VL_File->RowCount(), 1);
    QCOMPARE(engine.GetCount(ScanList, 1), 0);
    QCOMPARE(w->ui.labFileCnt->text(), QStringLiteral("1 object(s)"));
    QVERIFY(!w->ui.comFileRemSel->isEnabled());
    QCOMPARE(w->Panel("TOTSEL")->text(), QStringLiteral("0 B"));

    // The scan list's buttons act on their own list.
    w->ui.comFileSelAll->click();
    QCOMPARE(engine.GetCount(ScanList, 1), 1);
    QCOMPARE(w->m_list.data(), w->VL_File);
    w->ui.comFileInvAll->click();
    QCOMPARE(engine.GetCount(ScanList, 1), 0);
  }

  // A picture of the tab with a folder listed, part of it in the scan
  // list (scripts/capture_windows.sh files_tab_test theFilesTabLooksRight).
  void theFilesTabLooksRight() {
    FixtureFolder folder;
    MakeTree(folder);
    folder.Write("page.html", "<html></html>\n");
    folder.Write("image.png", "not really");
    folder.Write("script.py", "print(1)\n");
    folder.Write("notes.md", "# notes\n");
    MainWindowFixture w(kAllColumns);
    w->ui.chkRecurse->setChecked(true);
    Search(w, folder.path());
    emit w->VL_List->ColumnClick(w->m_list_map[TV_COL_FILENAME].position);
    for (int row : {0, 2, 3}) w.app().engine().SetState(FolderList, row, 1);
    w->VL_List->SetAll();
    w->ui.comListAdd->click();
    QCOMPARE(w->VL_File->RowCount(), 3);
    w.app().engine().SetState(ScanList, 1, 0);
    w->VL_File->SetAll();
    w.app().engine().SetState(FolderList, 1, 1);
    w->VL_List->SetAll();
    w->VL_List->Refresh();
    QTest::qWait(50);
    tenvik::testing::CaptureWindow(&w.window(), "frmMain-files-tab");
    QCOMPARE(w->VL_List->RowCount(), 8);
  }
};

TENVIK_PROGRAM_TEST_MAIN(FilesTabTest)
#include "files_tab_test.moc"
