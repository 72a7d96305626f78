// The file popup menus of the main window over a fixture folder listed by
// the real engine: which items the menus offer for the row under the
// mouse, Open, Edit and Locate through the recording launcher, the
// statistics and properties windows following the rows, and Save
// selection, Find and Find string in files ending in their windows, with
// every modal window answered as a user answers it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "main_window/main_window.h"
#include "services/engine/engine.h"
#include "services/general/program_launcher.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/recording_launcher.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::LauncherScope;
using tenvik::testing::MainWindowFixture;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

// This concern's items of M_PopupFile, in menu order.
const QStringList kItems = {"Edit", "Open", "Locate", "Properties", "Stats", "Find", "FindIn", "SaveSel"};

// Writes `files` (name, content) into `folder` and lists the folder into
// the folder list, sorted by name; the popup commands then work on it,
// as after a press on it.
int ListFolder(MainWindowFixture& w, const FixtureFolder& folder,
               const QList<std::pair<QString, QByteArray>>& files) {
  for (const auto& [name, content] : files) folder.Write(name, content);
  Engine& engine = w.app().engine();
  engine.Clear(FolderList);
  const int count = engine.FindFiles(FolderList, "0" + folder.pathBytes() + "/*.*", w->m_flags);
  engine.Sort(FolderList, TV_COL_FILENAME, 0);
  w->VL_List->SetCount(std::max(count, 0));
  w->VL_List->SetAll();
  w->VL_List->Refresh();
  w->m_list = w->VL_List;
  w->m_form = &w.window();
  w->m_panel = w->Panel("TOTSEL");
  return count;
}

// The names of this concern's items M_PopupFile enables, in menu order.
QString Enabled(MainWindowFixture& w) {
  QStringList names;
  for (const QString& item : kItems) {
    if (w->MenuItem("M_PopupFile_" + item)->isEnabled()) names << item;
  }
  return names.join(' ');
}

QAction* Popup2Item(MainWindowFixture& w, const char* name) {
  return w->PopupMenu("M_PopupFile2")->findChild<QAction*>(QString::fromLatin1(name));
}

// The files the engine holds selected, by name, in list order.
QStringList SelectedNames(MainWindowFixture& w) {
  Engine& engine = w.app().engine();
  QStringList names;
  for (int row = 0; row < engine.GetCount(FolderList, -1); ++row) {
    if (engine.GetState(FolderList, row) == 1) names << QString::fromUtf8(engine.GetFilename(FolderList, row));
  }
  return names;
}

QStringList Names(MainWindowFixture& w) {
  Engine& engine = w.app().engine();
  QStringList names;
  for (int row = 0; row < engine.GetCount(FolderList, -1); ++row) {
    names << QString::fromUtf8(engine.GetFilename(FolderList, row));
  }
  return names;
}

// Runs `action` and answers the message box it shows with OK; answers
// "title: text", or "" when no message came.
QString MessageOf(const std::function<void()>& action, int timeout_ms = 3000) {
  QString seen;
  ModalAnswerer answers(timeout_ms);
  answers.Do("frmMsgBox", [&](QWidget* box) {
    seen = box->windowTitle() + ": " + box->findChild<QLabel*>("LabMessage")->text();
  });
  answers.Press("frmMsgBox", "ComOK");
  action();
  return seen;
}

QString Label(const char* window, const char* name) {
  return IsFormLoaded(window)->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QString Field(const char* window, const char* name) {
  return IsFormLoaded(window)->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// Makes an empty file of the name's very bytes (QFile would read them as UTF-8).
bool Touch(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return fd >= 0 && ::close(fd) == 0;
}

QPoint CellCentre(VirtualListView* view, int row, int column) {
  VirtualListWidget* list = view->hWnd();
  return list->visualRect(list->model()->index(row, column)).center();
}

}  // namespace

class PopupCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void cleanup() {
    for (const char* name : {"frmStatistics", "frmProperties", "frmFind"}) {
      if (QWidget* window = IsFormLoaded(name)) UnloadForm(window);
    }
  }

  // Which items the file popup menu enables for the row under the mouse.
  void theItemsFollowTheListAndTheRow_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("open");
    QTest::newRow("an empty list") << 0 << QList<int>{} << -1 << "" << "Open";
    QTest::newRow("an empty list, a row given") << 0 << QList<int>{} << 0 << "" << "Open";
    QTest::newRow("beside the rows") << 3 << QList<int>{} << -1 << "Find FindIn" << "Open";
    QTest::newRow("on a row, none selected")
        << 3 << QList<int>{} << 1 << "Edit Open Locate Properties Stats Find FindIn" << "Open  'b b.txt'";
    QTest::newRow("on a row, one selected")
        << 3 << QList<int>{2} << 1 << "Edit Open Locate Properties Stats Find FindIn SaveSel"
        << "Open  'b b.txt'";
    QTest::newRow("beside the rows, all selected")
        << 3 << QList<int>{0, 1, 2} << -1 << "Find FindIn SaveSel" << "Open";
  }

  void theItemsFollowTheListAndTheRow() {
    QFETCH(int, files);
    QFETCH(QList<int>, selected);
    QFETCH(int, item);
    QFETCH(QString, enabled);
    QFETCH(QString, open);
    MainWindowFixture w;
    FixtureFolder folder;
    const QList<std::pair<QString, QByteArray>> all = {{"a.txt", "a"}, {"b b.txt", "b"}, {"c.txt", "c"}};
    QCOMPARE(ListFolder(w, folder, all.mid(0, files)), files);
    for (int row : selected) w.app().engine().SetState(FolderList, row, 1);
    QVERIFY(w->SetPopupAccess(item));
    QCOMPARE(Enabled(w), enabled);
    QCOMPARE(w->MenuItem("M_PopupFile_Open")->text(), open);
    const bool on_row = open != "Open";
    QCOMPARE(w->MenuItem("M_PopupFile_Properties")->text(),
             on_row ? QStringLiteral("Properties of  'b b.txt'") : QStringLiteral("Properties"));
    QCOMPARE(w->MenuItem("M_PopupFile_Stats")->text(),
             on_row ? QStringLiteral("Statistics of  'b b.txt'") : QStringLiteral("Statistics"));
    // The results window's menu offers the same three commands.
    QVERIFY(w->SetPopup2Access(item));
    QCOMPARE(Popup2Item(w, "M_PopupFile2_Open")->text(), open);
    QCOMPARE(Popup2Item(w, "M_PopupFile2_Open")->isEnabled(), on_row);
    QCOMPARE(Popup2Item(w, "M_PopupFile2_Locate")->isEnabled(), on_row);
  }

  // Each item stands in its place in the menu, a separator between the
  // groups; M_PopupFile2 holds Open, Edit and Locate.
  void theItemsStandInTheirPlaces() {
    MainWindowFixture w;
    const QStringList order = {"Edit", "Open", "Locate", "|", "Properties", "Stats", "|", "Find", "FindIn",
                               "|", "SelectAll", "DeselectAll", "InvertAll", "Duplicates",
                               "RealDuplicates", "|", "SaveSel"};
    QStringList expected;
    for (const QString& item : order) {
      // The submenu stands once its keys are there.
      const QString name = item == "Duplicates" ? QStringLiteral("DupFilename") : item;
      const bool present = item == "|" || w->MenuItem("M_PopupFile_" + name) != nullptr;
      if (present && !(item == "|" && !expected.isEmpty() && expected.last() == "|")) expected << item;
    }
    QStringList shown;
    for (QAction* action : w->PopupMenu("M_PopupFile")->actions()) {
      shown << (action->isSeparator() ? QStringLiteral("|") : action->objectName().mid(12));
    }
    QCOMPARE(shown.join(" "), expected.join(" "));
    shown.clear();
    for (QAction* action : w->PopupMenu("M_PopupFile2")->actions()) shown << action->objectName();
    QCOMPARE(shown, (QStringList{"M_PopupFile2_Open", "M_PopupFile2_Edit", "M_PopupFile2_Locate"}));
  }

  void noMenuWithoutAList() {
    MainWindowFixture w;
    w->m_list = nullptr;
    QVERIFY(!w->SetPopupAccess(0));
    QVERIFY(!w->SetPopup2Access(0));
  }

  // A file in the Trash is located, counted and shown, never opened or edited.
  void aFileInTheTrash() {
    MainWindowFixture w;
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    FixtureFolder scratch;
    QVERIFY(QDir().mkpath(trash));
    const QByteArray file = QFile::encodeName(trash) + "/old.txt";
    QFile out(QFile::decodeName(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("old");
    out.close();
    const int count = w.app().engine().LoadFileList(scratch.Write("list.sfl", file + "\r\n"), w->m_flags);
    QCOMPARE(count, 1);
    w->VL_File->SetCount(count);
    w->m_list = w->VL_File;
    QVERIFY(w->SetPopupAccess(0));
    QCOMPARE(Enabled(w), QStringLiteral("Locate Properties Stats Find FindIn"));
    QVERIFY(w->SetPopup2Access(0));
    QVERIFY(!Popup2Item(w, "M_PopupFile2_Edit")->isEnabled());
    QVERIFY(Popup2Item(w, "M_PopupFile2_Locate")->isEnabled());
    QFile::remove(QFile::decodeName(file));
  }

  // A name is shown as it stands: "&" is no mnemonic, a newline or bytes
  // that are not UTF-8 keep the caption on one line.
  void captionsNameTheFileAsItIs_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ampersand") << QByteArray("fish & chips.txt") << "Edit  'fish && chips.txt'";
    QTest::newRow("newline") << QByteArray("two\nlines.txt") << "Edit  'two\uFFFDlines.txt'";
    QTest::newRow("not UTF-8") << QByteArray("caf\xE9.txt") << "Edit  'caf\uFFFD.txt'";
  }

  void captionsNameTheFileAsItIs() {
    QFETCH(QByteArray, name);
    QFETCH(QString, caption);
    MainWindowFixture w;
    FixtureFolder folder;
    QVERIFY(Touch(folder.pathBytes() + "/" + name));
    QCOMPARE(ListFolder(w, folder, {}), 1);
    QVERIFY(w->SetPopupAccess(0));
    QCOMPARE(w->MenuItem("M_PopupFile_Edit")->text(), caption);
  }

  // Open, Edit and Locate of both menus on the current row: the name with
  // blanks, quotes and a leading dash stays one argument.
  void openEditAndLocateTheCurrentRow_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("fileManager");
    QTest::addColumn<QString>("launched");
    const QString file = "<dir>/-a \"b\" c.txt";
    for (const QString menu : {"M_PopupFile_", "M_PopupFile2_"}) {
      QTest::addRow("%sEdit", qPrintable(menu))
          << menu + "Edit" << true << "start <editor>|-n|-a \"b\" c.txt|--file=" + file;
      QTest::addRow("%sOpen", qPrintable(menu)) << menu + "Open" << true << "open " + file;
      QTest::addRow("%sLocate", qPrintable(menu)) << menu + "Locate" << true << "show " + file;
      QTest::addRow("%sLocate, no file manager", qPrintable(menu))
          << menu + "Locate" << false << "open <dir>";
    }
  }

  void openEditAndLocateTheCurrentRow() {
    QFETCH(QString, item);
    QFETCH(bool, fileManager);
    QFETCH(QString, launched);
    LauncherScope scope;
    scope.launcher.file_manager = fileManager;
    MainWindowFixture w;
    // An editor that is there: a program that cannot be found is refused
    // before the launcher is asked.
    FixtureFolder tools;
    const QString editor = QFile::decodeName(tools.Write("myedit", "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EditorCommand() = editor + QStringLiteral(" -n %N --file=%F");
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder, {{"a.txt", "a"}, {"-a \"b\" c.txt", "b"}, {"z.txt", "z"}}), 3);
    const int row = Names(w).indexOf("-a \"b\" c.txt");
    QVERIFY(row >= 0);
    // The current row, not the row the mouse was on.
    w->VL_List->SetActiveItem(row);
    QVERIFY(w->SetPopupAccess(2));
    QVERIFY(w->SetPopup2Access(2));
    QAction* action = item.startsWith("M_PopupFile2") ? Popup2Item(w, qPrintable(item)) : w->MenuItem(item);
    QCOMPARE(MessageOf([&] { action->trigger(); }, 300), QString());
    QStringList seen;
    for (const QString& start : scope.launcher.started) seen << "start " + start;
    for (const QString& url : scope.launcher.opened) seen << "open " + QUrl(url).toLocalFile();
    for (const QString& url : scope.launcher.shown) seen << "show " + QUrl(url).toLocalFile();
    QCOMPARE(seen.join('\n'),
             QString(launched).replace("<dir>", folder.path()).replace("<editor>", editor));
    // The URL keeps the name's bytes: "file:///...-a%20%22b%22%20c.txt".
    if (!scope.launcher.shown.isEmpty()) QVERIFY(scope.launcher.shown[0].endsWith("/-a%20%22b%22%20c.txt"));
  }

  // The file handed to the desktop keeps its bytes, whatever they are;
  // the editor, which takes text, refuses a name that is not UTF-8.
  void aNameThatIsNotUtf8KeepsItsBytes() {
    LauncherScope scope;
    MainWindowFixture w;
    FixtureFolder folder;
    QVERIFY(Touch(folder.pathBytes() + "/caf\xE9 x.txt"));
    QCOMPARE(ListFolder(w, folder, {}), 1);
    w->VL_List->SetActiveItem(0);
    w->MenuItem("M_PopupFile_Open")->trigger();
    w->MenuItem("M_PopupFile_Locate")->trigger();
    QCOMPARE(scope.launcher.opened_urls.size(), 1);
    QVERIFY(scope.launcher.opened_urls[0].toEncoded().endsWith("/caf%E9%20x.txt"));
    QCOMPARE(scope.launcher.shown.size(), 1);
    QVERIFY(scope.launcher.shown[0].endsWith("/caf%E9%20x.txt"));
    // The editor takes its file as text: such a name is refused.
    QCOMPARE(MessageOf([&] { w->MenuItem("M_PopupFile_Edit")->trigger(); }),
             QStringLiteral("Error editing file: The file caf\uFFFD x.txt could not be edited !\n"
                            "Its name is not valid UTF-8 and cannot be handed to the editor."));
    QVERIFY(scope.launcher.started.isEmpty());
  }

  // Nothing is done without a current row.
  void noCurrentRowDoesNothing() {
    LauncherScope scope;
    MainWindowFixture w;
    FixtureFolder folder;
    ListFolder(w, folder, {{"a.txt", "a"}});
    w->VL_List->SetActiveItem(-1);
    for (const char* item : {"M_PopupFile_Edit", "M_PopupFile_Open", "M_PopupFile_Locate",
                             "M_PopupFile_Stats", "M_PopupFile_Properties"}) {
      QCOMPARE(MessageOf([&] { w->MenuItem(item)->trigger(); }, 300), QString());
    }
    QVERIFY(scope.launcher.started.isEmpty() && scope.launcher.opened.isEmpty());
    QVERIFY(IsFormLoaded("frmStatistics") == nullptr && IsFormLoaded("frmProperties") == nullptr);
  }

  // A file removed after it was listed, one too large to count, or a
  // start that fails.
  void filesGoneAndStartsThatFail_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    const QString gone = "\nNo such file or directory";
    const QString no_stats = "File stats error: An error occurred while getting file statistics\n<dir>/x.txt: ";
    QTest::newRow("open, gone") << "M_PopupFile_Open" << "remove"
                                << "Error opening file: The file x.txt could not be opened !" + gone;
    QTest::newRow("edit, gone") << "M_PopupFile_Edit" << "remove"
                                << "Error editing file: The file x.txt could not be edited !" + gone;
    QTest::newRow("statistics, gone") << "M_PopupFile_Stats" << "remove" << no_stats + "No such file or directory";
    QTest::newRow("statistics, 3 GiB")
        << "M_PopupFile_Stats" << "grow"
        << no_stats + "The file is larger than 2147483647 bytes, too large to be counted.";
    QTest::newRow("open, cannot start")
        << "M_PopupFile_Open" << "" << "Error opening file: The file x.txt could not be opened !";
    QTest::newRow("edit, cannot start")
        << "M_PopupFile_Edit" << "" << "Error editing file: The file x.txt could not be edited !";
    QTest::newRow("locate, cannot start")
        << "M_PopupFile_Locate" << "" << "Error opening folder: Could not display folder <dir> content !";
  }

  void filesGoneAndStartsThatFail() {
    QFETCH(QString, item);
    QFETCH(QString, change);
    QFETCH(QString, message);
    LauncherScope scope;
    scope.launcher.answer = !change.isEmpty();
    scope.launcher.file_manager = false;
    MainWindowFixture w;
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder, {{"x.txt", "x"}}), 1);
    w->VL_List->SetActiveItem(0);
    const QString file = folder.path() + "/x.txt";
    if (change == "remove") QVERIFY(QFile::remove(file));
    if (change == "grow") QVERIFY(QFile::resize(file, qint64(3) << 30));  // sparse
    QCOMPARE(MessageOf([&] { w->MenuItem(item)->trigger(); }),
             QString(message).replace("<dir>", folder.path()));
    if (!change.isEmpty()) QVERIFY(scope.launcher.started.isEmpty() && scope.launcher.opened.isEmpty());
    QVERIFY(IsFormLoaded("frmStatistics") == nullptr);
  }

  // A file that is gone: Locate opens its folder, Properties says why.
  void locateAndPropertiesOfAFileThatIsGone() {
    LauncherScope scope;
    MainWindowFixture w;
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder, {{"x.txt", "x"}}), 1);
    w->VL_List->SetActiveItem(0);
    QVERIFY(QFile::remove(folder.path() + "/x.txt"));
    w->MenuItem("M_PopupFile_Locate")->trigger();
    QVERIFY(scope.launcher.shown.isEmpty());
    QCOMPARE(scope.launcher.opened.size(), 1);
    QCOMPARE(QUrl(scope.launcher.opened[0]).toLocalFile(), folder.path());
    w->MenuItem("M_PopupFile_Properties")->trigger();
    QWidget* properties = IsFormLoaded("frmProperties");
    QVERIFY(properties != nullptr && properties->isVisible());
    QCOMPARE(Field("frmProperties", "txtFilename"), QStringLiteral("x.txt"));
    QCOMPARE(properties->findChild<QStatusBar*>()->currentMessage(), QStringLiteral("No such file or directory"));
  }

  // Both tool windows open on the current row (not the first), beside the
  // main window, and follow the row moved to by key or clicked on.
  void statisticsAndPropertiesFollowTheRows() {
    MainWindowFixture w;
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder,
                        {{"a.txt", "one\r\n"}, {"b.txt", "two words\r\nthree\r\n"}, {"c.txt", "x y z"}}),
             3);
    VirtualListView* view = w->VL_List;
    view->SetActiveItem(1);
    QVERIFY(w->SetPopupAccess(1));
    w->ShowPopupFile(&w.window(), w->mapToGlobal(QPoint(200, 200)));
    QMenu* menu = w->PopupMenu("M_PopupFile");
    QTRY_VERIFY(menu->isVisible());
    CaptureWindow(menu, "M_PopupFile");
    menu->hide();
    QVERIFY(w->SetPopup2Access(1));
    w->ShowPopupFile2(&w.window(), w->mapToGlobal(QPoint(200, 200)));
    QMenu* menu2 = w->PopupMenu("M_PopupFile2");
    QTRY_VERIFY(menu2->isVisible());
    CaptureWindow(menu2, "M_PopupFile2");
    menu2->hide();

    w->MenuItem("M_PopupFile_Stats")->trigger();
    QWidget* statistics = IsFormLoaded("frmStatistics");
    QVERIFY(statistics != nullptr && statistics->isVisible());
    QCOMPARE(Label("frmStatistics", "LabFile"), folder.path() + "/b.txt");
    QCOMPARE(Label("frmStatistics", "labWordsCount"), QStringLiteral("3"));
    QCOMPARE(Label("frmStatistics", "labLinesCount"), QStringLiteral("2"));
    CaptureWindow(statistics, "popup_statistics");

    w->MenuItem("M_PopupFile_Properties")->trigger();
    QWidget* properties = IsFormLoaded("frmProperties");
    QVERIFY(properties != nullptr && properties->isVisible());
    QCOMPARE(Field("frmProperties", "txtFilename"), QStringLiteral("b.txt"));
    CaptureWindow(properties, "popup_properties");
    const QPoint placed = statistics->pos();

    // Down moves to c.txt: both windows follow, the statistics window in place.
    view->hWnd()->setFocus();
    QTest::keyClick(view->hWnd(), Qt::Key_Down);
    QCOMPARE(view->GetItem(), 2);
    QCOMPARE(Label("frmStatistics", "LabFile"), folder.path() + "/c.txt");
    QCOMPARE(Label("frmStatistics", "labWordsCount"), QStringLiteral("3"));
    QCOMPARE(Field("frmProperties", "txtFilename"), QStringLiteral("c.txt"));
    QCOMPARE(statistics->pos(), placed);
    // Left and Right recount nothing.
    QFile::remove(folder.path() + "/c.txt");
    QTest::keyClick(view->hWnd(), Qt::Key_Left);
    QCOMPARE(Label("frmStatistics", "labWordsCount"), QStringLiteral("3"));

    // A left press on a cell's text shows that row's file; the state cell does not.
    QTest::mouseClick(view->hWnd()->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 2));
    QCOMPARE(Label("frmStatistics", "LabFile"), folder.path() + "/a.txt");
    QCOMPARE(Field("frmProperties", "txtFilename"), QStringLiteral("a.txt"));
    QCOMPARE(w.app().engine().GetState(FolderList, 0), 0);
    QTest::mouseClick(view->hWnd()->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 0));
    QCOMPARE(Label("frmStatistics", "LabFile"), folder.path() + "/a.txt");

    // Closed windows are not opened again by moving.
    statistics->close();
    properties->close();
    QTRY_VERIFY(IsFormLoaded("frmStatistics") == nullptr && IsFormLoaded("frmProperties") == nullptr);
    QTest::keyClick(view->hWnd(), Qt::Key_Down);
    QVERIFY(IsFormLoaded("frmStatistics") == nullptr && IsFormLoaded("frmProperties") == nullptr);
  }

  // A change made in the properties window is read back into its row.
  void anAttributeChangeReachesTheRow() {
    MainWindowFixture w;
    w->m_flags.fill(1);  // the attributes shown
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder, {{"a.txt", "a"}, {"b.txt", "b"}}), 2);
    const QByteArray path = folder.File("b.txt");
    QVERIFY(::chmod(path.constData(), 0644) == 0);
    w->VL_List->SetActiveItem(1);
    w->MenuItem("M_PopupFile_Properties")->trigger();
    Engine& engine = w.app().engine();
    const QByteArray before = engine.GetAttributes(FolderList, 1);
    QVERIFY(!before.contains('R'));
    IsFormLoaded("frmProperties")->findChild<QCheckBox*>("chkAttReadOnly")->click();
    struct stat info {};
    QVERIFY(::stat(path.constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0444));
    QVERIFY(engine.GetAttributes(FolderList, 1).contains('R'));
    QVERIFY(!engine.GetAttributes(FolderList, 0).contains('R'));
  }

  void saveSelectionWritesTheSelectedRows() {
    MainWindowFixture w;
    FixtureFolder folder;
    FixtureFolder out;
    QCOMPARE(ListFolder(w, folder, {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}), 3);
    w.app().engine().SetState(FolderList, 0, 1);
    w.app().engine().SetState(FolderList, 2, 1);
    QVERIFY(w->SetPopupAccess(-1));
    const QString target = out.path() + "/saved.txt";
    QString seen;
    ModalAnswerer answers;
    answers.Do("frmSave", [&](QWidget* window) { CaptureWindow(window, "popup_save"); });
    answers.Type("frmSave", "txtFile", target);
    answers.Check("frmSave", "ChkViewPath", true);
    answers.Do("frmSave", [](QWidget* window) { window->findChild<QRadioButton*>("optComma")->setChecked(true); });
    answers.Press("frmSave", "comSave");
    answers.Do("frmMsgBox", [&](QWidget* box) { seen = box->findChild<QLabel*>("LabMessage")->text(); });
    answers.Press("frmMsgBox", "ComOK");
    w->MenuItem("M_PopupFile_SaveSel")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, QStringLiteral("The selected files information has been successfully saved to file."));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dir = w.app().engine().GetDirectory(FolderList, 0);
    QCOMPARE(file.readAll(), "a.txt," + dir + "\r\nc.txt," + dir + "\r\n");
    QTRY_VERIFY(IsFormLoaded("frmSave") == nullptr);
  }

  // One find window, taken over by the list the menu was opened on last.
  void findStepsThroughTheListItWasOpenedOn() {
    MainWindowFixture w;
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder, {{"a.txt", "a"}, {"b-needle.txt", "b"}, {"c-needle.txt", "c"}}), 3);
    w->VL_List->SetActiveItem(0);
    w->MenuItem("M_PopupFile_Find")->trigger();
    QWidget* find = IsFormLoaded("frmFind");
    QVERIFY(find != nullptr && find->isVisible());
    CaptureWindow(find, "popup_find");
    find->findChild<QComboBox*>("TxtFind")->setEditText("needle");
    find->findChild<QPushButton*>("ComFind")->click();
    QCOMPARE(w->VL_List->GetItem(), 1);
    find->findChild<QPushButton*>("ComFind")->click();
    QCOMPARE(w->VL_List->GetItem(), 2);

    // The scan list's "Find" takes the same window over.
    FixtureFolder scratch;
    const int count = w.app().engine().LoadFileList(scratch.Write("list.sfl", folder.File("a.txt") + "\r\n"),
                                                    w->m_flags);
    w->VL_File->SetCount(count);
    w->m_list = w->VL_File;
    w->MenuItem("M_PopupFile_Find")->trigger();
    QCOMPARE(IsFormLoaded("frmFind"), find);
    QCOMPARE(QString(MessageOf([&] { find->findChild<QPushButton*>("ComFind")->click(); })),
             QStringLiteral("Search Result: The specified string could not be found !"));
  }

  // The engine selects the files holding the text (after deselecting
  // every file) and sorts them to the top; the message gives their number.
  void findInFilesSelectsTheFilesHoldingTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("selected");
    const QStringList unsorted = {"a.txt", "b.txt", "c.txt", "d.txt"};
    QTest::newRow("in two files") << "needle" << false << false
                                  << "Search successful: The string 'needle' has been found in 2 files"
                                  << QStringList{"b.txt", "c.txt"};
    QTest::newRow("whole word") << "needle" << true << false
                                << "Search successful: The string 'needle' has been found in 1 files"
                                << QStringList{"b.txt"};
    QTest::newRow("match case") << "Needle" << false << true
                                << "Search successful: The string 'Needle' has been found in 1 files"
                                << QStringList{"c.txt"};
    QTest::newRow("in none") << "absent" << false << false
                             << "No string found: The string 'absent' could not be found" << QStringList{};
    const QString long_text(4000, 'q');
    QTest::newRow("4000 characters") << long_text << false << false
                                     << "No string found: The string '" + long_text + "' could not be found"
                                     << QStringList{};
  }

  void findInFilesSelectsTheFilesHoldingTheText() {
    QFETCH(QString, text);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QString, message);
    QFETCH(QStringList, selected);
    MainWindowFixture w;
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder,
                        {{"a.txt", "plain\r\n"},
                         {"b.txt", "a needle here\r\n"},
                         {"c.txt", "Needles\r\n"},
                         {"d.txt", "nothing\r\n"}}),
             4);
    w.app().engine().SetState(FolderList, 3, 1);
    QString seen;
    ModalAnswerer answers;
    answers.Do("frmFindString", [&](QWidget* window) { CaptureWindow(window, "popup_find_string"); });
    answers.Type("frmFindString", "TxtFind", text);
    answers.Check("frmFindString", "ChkWholeWord", wholeWord);
    answers.Check("frmFindString", "ChkMatchCase", matchCase);
    answers.Press("frmFindString", "comDone");
    answers.Do("frmMsgBox", [&](QWidget* box) {
      seen = box->windowTitle() + ": " + box->findChild<QLabel*>("LabMessage")->text();
    });
    answers.Press("frmMsgBox", "ComOK");
    w->MenuItem("M_PopupFile_FindIn")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, message);
    QCOMPARE(SelectedNames(w), selected);
    // The files found stand at the top; without any, the order stays.
    QCOMPARE(Names(w).mid(0, selected.size()), selected);
    if (selected.isEmpty()) QCOMPARE(Names(w), (QStringList{"a.txt", "b.txt", "c.txt", "d.txt"}));
    QVERIFY(w->centralWidget()->isEnabled());
  }

  void findInFilesCancelledSearchesNothing() {
    MainWindowFixture w;
    FixtureFolder folder;
    QCOMPARE(ListFolder(w, folder, {{"a.txt", "needle"}, {"b.txt", "b"}}), 2);
    w.app().engine().SetState(FolderList, 1, 1);
    ModalAnswerer answers;
    answers.Type("frmFindString", "TxtFind", "needle");
    answers.Press("frmFindString", "comCancel");
    w->MenuItem("M_PopupFile_FindIn")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(SelectedNames(w), QStringList{"b.txt"});
    QVERIFY(ModalAnswerer::VisibleWindow("frmMsgBox") == nullptr);
  }
};

TENVIK_PROGRAM_TEST_MAIN(PopupCommandsTest)

#include "popup_commands_test.moc"
