// The main window's load and unload steps as a user meets them: the real
// window offscreen over the real engine, settings and data in temporary
// folders.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "main_window/folder_tree.h"
#include "support/main_window_fixture.h"
#include "main_window/menu_layout.h"
#include "main_window/tab_control.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/recording_launcher.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::LauncherScope;
using tenvik::testing::MainWindowFixture;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

QString FlagsText(const ColumnFlags& flags) {
  QString text;
  for (uint8_t flag : flags) text += flag == 1 ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

QStringList ColumnTitles(VirtualListView* view) {
  QStringList titles;
  for (int column = 0; column < view->GetColumnCount(); ++column) titles << view->GetColumnName(column);
  return titles;
}

// A menu as "caption shortcut" lines, "-" for a separator, "Name >" for a submenu.
QStringList MenuLines(const QWidget* menu) {
  QStringList lines;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      lines << QStringLiteral("-");
    } else if (action->menu() != nullptr) {
      lines << action->text() + QStringLiteral(" >");
    } else {
      lines << (action->text() + QLatin1Char(' ') + action->shortcut().toString()).trimmed();
    }
  }
  return lines;
}

int RecordCount(const QByteArray& log, const char* routine) { return static_cast<int>(log.count(routine)); }

}  // namespace

class MainWindowLoadTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void theLoadStepSetsTheWindowToWork() {
    FixtureFolder folder;
    MainWindowFixture w({{setting::kWorkDir, folder.pathBytes() + "/"}});
    QCOMPARE(w->VL_List->m_list_nbr, int32_t(FolderList));
    QCOMPARE(w->VL_File->m_list_nbr, int32_t(ScanList));
    QCOMPARE(w->VL_String->m_list_nbr, int32_t(StringPairList));
    QCOMPARE(w->m_list.data(), w->VL_String);  // the last view built
    QCOMPARE(ColumnTitles(w->VL_String), (QStringList{"", "String to find", "Replacement string"}));
    QCOMPARE(w->m_current_folder, folder.path());
    QCOMPARE(w->ui.treFolder->CurrentFolder(), folder.path());
    QCOMPARE(w->ui.SSTab->Tab(), 0);
    QVERIFY(w->ui.treFolder->isVisible());
    QVERIFY(!w->ui.fraString->isVisible());
    QVERIFY(!w->ui.txtError->isVisible());
    QVERIFY(!w->ui.FraFileOutput->isVisible());
    QVERIFY(!w->ui.fraFileInput->isVisible());
    QVERIFY(!w->IsLoading());  // the first activation ended it
    // The pattern history, newest first, and the field's placeholder.
    QStringList patterns;
    for (int i = 0; i < w->ui.cboFolderFile->count(); ++i) patterns << w->ui.cboFolderFile->itemText(i);
    QCOMPARE(patterns, (QStringList{"*.*", "*.txt", "*.css", "*.pl", "*.cgi", "*.php", "*.xml", "*.htm",
                                    "*.html", "*.htm;*.html", "*.shtml"}));
    QCOMPARE(w->ui.cboFolderFile->currentText(), QStringLiteral("<type a file pattern to match>"));
    QCOMPARE(w->Panel("CNT")->text(), QStringLiteral("0 object(s)"));
    // The engine runs with the program's callbacks, its undo list in the data folder.
    QCOMPARE(w.app().engine().GetCount(ScanList), 0);
    QCOMPARE(GetRegistryValue(setting::kUndoDir, "none"), DefaultSetting(setting::kUndoDir));
    QCOMPARE(EditorCommand(), QStringLiteral("xdg-open %F"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Mervo Find And Replace 1.3.0"));
  }

  void columnsFromTheSetting_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("recorded");
    const QStringList base{"", "Filename", "Path"};
    QTest::newRow("missing") << QByteArray() << "1011000000" << base << false;
    QTest::newRow("all hidden") << QByteArray("0000000000") << "1011000000" << base << false;
    QTest::newRow("all shown") << QByteArray("1111111111") << "1111111111"
                               << QStringList{"", "", "Filename", "Path", "Type", "Created", "Accessed",
                                              "Modified", "Size", "Attrib"}
                               << false;
    QTest::newRow("any digit but 0 shows") << QByteArray("0200000090") << "1111000010"
                                           << QStringList{"", "", "Filename", "Path", "Size"} << false;
    QTest::newRow("a letter ends the reading") << QByteArray("1000x11111") << "1011000000" << base << true;
    QTest::newRow("too short") << QByteArray("01") << "1111000000"
                               << QStringList{"", "", "Filename", "Path"} << true;
    QTest::newRow("too long") << QByteArray("000000001000") << "1011000010"
                              << QStringList{"", "Filename", "Path", "Size"} << true;
  }

  // A "Columns" value that is not ten digits is read as far as it goes; the
  // load goes on to the end, with one record in the error log.
  void columnsFromTheSetting() {
    QFETCH(QByteArray, value);
    QFETCH(QString, flags);
    QFETCH(QStringList, titles);
    QFETCH(bool, recorded);
    MainWindowFixture w({{setting::kColumns, value}});
    QCOMPARE(FlagsText(ProgramColumnFlags()), flags);
    QCOMPARE(FlagsText(w->m_flags), flags);
    QCOMPARE(ColumnTitles(w->VL_List), titles);
    QCOMPARE(ColumnTitles(w->VL_File), titles);
    QCOMPARE(w->Panel("TOT")->isVisible(), flags[TV_COL_SIZE] == QLatin1Char('1'));
    QCOMPARE(RecordCount(TestProgram::ErrorLogText(), "Columns"), recorded ? 1 : 0);
    QCOMPARE(w->ui.txtError->isVisible(), recorded);
    // The steps after the columns ran: the pattern history is there.
    QCOMPARE(w->ui.cboFolderFile->count(), 11);
  }

  void theSplashShowsUnlessHidden_data() {
    QTest::addColumn<QByteArray>("hide");
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden") << QByteArray("1") << false;
    QTest::newRow("shown") << QByteArray("0") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("other text") << QByteArray("yes") << true;
  }

  void theSplashShowsUnlessHidden() {
    QFETCH(QByteArray, hide);
    QFETCH(bool, shown);
    bool main_window_shown = true;
    ModalAnswerer answers;
    if (shown) {
      answers.Do("frmSplash", [&](QWidget*) {
        main_window_shown = ModalAnswerer::VisibleWindow("frmMain") != nullptr;
      });
      answers.Press("frmSplash", "ComOk");
    }
    MainWindowFixture w({{setting::kHide, hide}});
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    if (shown) {
      QVERIFY(!main_window_shown);  // the load step waits for the splash
      QCOMPARE(GetRegistryValue(setting::kHide, {}), QByteArray("0"));
    }
  }

  // The menu bar's menus and the items of the load step's own concerns:
  // captions, order and shortcuts (the Tools, Help and undo items have
  // their own tests).
  void theMenus() {
    MainWindowFixture w;
    QStringList bar;
    for (const QAction* menu : w->menuBar()->actions()) bar << menu->text();
    QCOMPARE(bar, (QStringList{"File", "Help", "Tools", "MERVO products"}));
    const QStringList file = MenuLines(w->menus().Menu("M_FileMenu"));
    QCOMPARE(file.mid(file.indexOf("Panel 1 Ctrl+F1") - 1),
             (QStringList{"-", "Panel 1 Ctrl+F1", "Panel 2 Ctrl+F2", "-", "Exit"}));
    QCOMPARE(MenuLines(w->menus().Menu("M_Help")).value(0), QStringLiteral("About"));
    QVERIFY(MenuLines(w->menus().Menu("M_Tools")).contains("Use input/output files Ctrl+M"));
    QVERIFY(w->MenuItem("M_ToolsIOFiles")->isCheckable());
    QVERIFY(!w->MenuItem("M_ToolsIOFiles")->isChecked());
  }

  // A command lands in its place in the table, whatever the order of
  // adding, with its separators; a menu shows only while it holds an item.
  void aCommandAddedLaterTakesItsPlace() {
    using K = MenuEntry::Kind;
    QMainWindow window;
    MenuLayout menus(window.menuBar(),
                     {{K::kMenu, "M_FileMenu", "", "File"},
                      {K::kMenu, "M_File_Export", "M_FileMenu", "Export"},
                      {K::kItem, "M_File_Export_String", "M_File_Export", "Strings list", "Ctrl+G"},
                      {K::kSeparator, "M_File_Sep0", "M_FileMenu"},
                      {K::kItem, "M_File_Undo", "M_FileMenu", "Undo last changes", "Ctrl+H"},
                      {K::kSeparator, "M_File_Sep1", "M_FileMenu"},
                      {K::kItem, "M_File_Exit", "M_FileMenu", "Exit"},
                      {K::kMenu, "M_Mervo", "", "Products"}});
    int ran = 0;
    menus.AddCommand("M_File_Exit", [] {});
    menus.AddCommand("M_File_Undo", [&] { ++ran; });
    menus.AddCommand("M_File_Export_String", [] {});
    QVERIFY(menus.AddCommand("M_Mervo_Nothing", [] {}) == nullptr);  // not in the table
    QVERIFY(menus.AddCommand("M_File_Undo", [] {}) == nullptr);      // already there
    QCOMPARE(MenuLines(menus.Menu("M_FileMenu")),
             (QStringList{"Export >", "-", "Undo last changes Ctrl+H", "-", "Exit"}));
    QCOMPARE(MenuLines(menus.Menu("M_File_Export")), QStringList{"Strings list Ctrl+G"});
    QCOMPARE(window.menuBar()->actions().size(), 1);  // the empty products menu is not shown
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keySequence(&window, QKeySequence("Ctrl+H"));
    QCOMPARE(ran, 1);
  }

  // Closing stores the tree's folder as "WorkDir", ends the engine and
  // unloads the other windows.
  void closingStoresTheFolderAndReleasesEverything() {
    FixtureFolder folder;
    MainWindowFixture w({{setting::kWorkDir, folder.pathBytes()}});
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    MakeProgramWindow(other, "frmOther");
    other->show();
    QPointer<QWidget> other_guard(other);
    w.Close();
    QVERIFY(w->IsUnloaded());
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), folder.pathBytes() + "/");
    QTRY_VERIFY(other_guard.isNull());
    QVERIFY(w->VL_List == nullptr);
    QVERIFY(w.app().monitor().OFrm == nullptr);
    QCOMPARE(w.app().engine().GetCount(ScanList), -1);  // no engine objects any more
    w->Unload();  // a second unload does nothing
  }

  void theRootKeepsItsOneSlash() {
    MainWindowFixture w({{setting::kWorkDir, "/"}});
    QCOMPARE(w->m_current_folder, QStringLiteral("/"));
    w.Close();
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), QByteArray("/"));
  }

  void aFolderThatIsGoneGivesTheHomeFolder() {
    MainWindowFixture w({{setting::kWorkDir, "/no/such/folder/"}});
    QCOMPARE(w->m_current_folder, QDir::homePath());
  }

  // Garbage in every value: the window loads all the same.
  void garbageInEverySetting() {
    ModalAnswerer answers;
    answers.Press("frmSplash", "ComOk");  // "Hide" is not "1"
    const QByteArray garbage("\x01\xff\xfe<>|*?\"");
    MainWindowFixture w({{setting::kHide, garbage},
                         {setting::kEditor, garbage},
                         {setting::kColumns, garbage},
                         {setting::kWorkDir, garbage},
                         {setting::kInpDir, garbage},
                         {setting::kOutDir, garbage},
                         {setting::kUndoDir, garbage}});
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(FlagsText(ProgramColumnFlags()), QStringLiteral("1011000000"));
    QCOMPARE(w->m_current_folder, QDir::homePath());
    QCOMPARE(w->ui.cboFolderFile->count(), 11);
    QCOMPARE(RecordCount(TestProgram::ErrorLogText(), "frmMain"), 1);  // the columns
  }

  // "View error log" (of the results window, and of the Tools menu): the
  // log in the editor and the indicator hidden; without a log, a notice.
  void theErrorLogInTheEditor() {
    LauncherScope scope;
    MainWindowFixture w;
    QString title;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget* box) { title = box->windowTitle(); }).Press("frmMsgBox", "ComOK");
    w->M_ToolsDisplayLog_Click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("No Errors"));
    QVERIFY(scope.launcher.started.isEmpty());
    ReportError("a failure", QString(), "frmMain", "Somewhere", false);
    QVERIFY(w->ui.txtError->isVisible());
    w->M_ToolsDisplayLog_Click();
    QCOMPARE(scope.launcher.started, QStringList{"xdg-open|" + QFile::decodeName(ErrorLogPath())});
    QVERIFY(!w->ui.txtError->isVisible());
  }

  // A review during a run shows the match viewer over the main window, and
  // its decision goes back to the engine.
  void aReviewShowsTheMatchViewer() {
    FixtureFolder folder;
    MainWindowFixture w;
    Engine& engine = w.app().engine();
    engine.LoadFileList(folder.Write("scan.sfl", folder.Write("a.txt", "one needle here") + "\r\n"),
                        ProgramColumnFlags());
    engine.SetState(ScanList, -1, 1);
    engine.AddStringPair("needle", "pin");
    engine.SetState(StringPairList, -1, 1);
    bool main_window_shut = false;
    ModalAnswerer answers;
    answers.Do("frmMatch", [&](QWidget*) { main_window_shut = !OwnerGate::IsEnabled(&w.window()); });
    answers.Press("frmMatch", "comDoFile");
    FindOptions options;
    options.review = true;
    QCOMPARE(engine.FindString(options), 1);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(main_window_shut);
    QCOMPARE(engine.GetCount(ResultList), 1);
  }

  // While a command runs the window cannot be closed.
  void closingIsRefusedWhileACommandRuns() {
    MainWindowFixture w;
    ProgressMonitor& monitor = w.app().monitor();
    monitor.Delay(2000, "Find files", "Now looking", &w.window(), true, false);
    w.Close();
    QVERIFY(!w->IsUnloaded());
    QVERIFY(w->isVisible());
    monitor.Shutdown();
    w.Close();
    QVERIFY(w->IsUnloaded());
  }
};

TENVIK_PROGRAM_TEST_MAIN(MainWindowLoadTest)
#include "main_window_load_test.moc"
