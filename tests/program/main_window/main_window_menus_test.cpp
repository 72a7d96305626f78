// The main window's Tools, Help, products and undo menu items as a user
// meets them: the items in their places, the window each opens, options
// saved or not, column preferences taken back into both file lists, the
// character table writing into the main window's text box, the web pages
// and the error log through the launch seam.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "dialogs/character_table_window.h"
#include "main_window/main_window.h"
#include "main_window/menu_layout.h"
#include "main_window/record_fields.h"
#include "services/errors/data_folder.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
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

// The names of a menu's items in order, "-" for a separator.
QStringList MenuNames(MainWindow& window, const QString& menu) {
  // The actions are read straight from the menu object that the window's menu layout holds, so the
  // order compared is the order a user sees; separators have no useful name, so each becomes "-".
  QStringList names;
  for (QAction* action : window.menus().Menu(menu)->actions()) {
    names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  }
  return names;
}

// What the message box showed: its title and text.
struct Shown {
  QString title;
  QString text;
};

// Nothing is answered here; the steps are only queued. The Do step records the box before the
// Press step closes it with OK, so this must be called before the menu item is triggered. If no
// box appears, `shown` keeps its empty strings.
void ReadMessage(ModalAnswerer& answers, Shown& shown) {
  answers.Do("frmMsgBox", [&shown](QWidget* box) {
    shown.title = box->windowTitle();
    shown.text = box->findChild<QLabel*>("LabMessage")->text();
  });
  answers.Press("frmMsgBox", "ComOK");
}

// The stored path is decoded from its local 8-bit form, so QFile and QDir can use it and it
// compares equal to the path quoted in messages.
QString LogPath() { return QFile::decodeName(ErrorLogPath()); }

void WriteLog(const QByteArray& text) {
  QFile log(LogPath());
  // QVERIFY returns only from this helper, so a failed open records the failure while the calling
  // test keeps running.
  QVERIFY(log.open(QIODevice::WriteOnly));
  log.write(text);
}

// Presses and releases the left button on `label`, as a click does.
void ClickCell(QLabel* label) {
  // Both events land on the label's own centre with no modifiers held.
  QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
  QTest::mouseRelease(label, Qt::LeftButton, {}, label->rect().center());
}

}  // namespace

// Qt Test runs init before and cleanup after every slot below, and again for each data row.
class MainWindowMenusTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts without an error log, so the log rows see only what they set up themselves.
  void init() { TestProgram::RemoveErrorLog(); }
  void cleanup() {
    // The "folder" rows leave a directory holding a file at the log's path; removeRecursively
    // clears it before the plain file removal runs.
    QDir(LogPath()).removeRecursively();
    TestProgram::RemoveErrorLog();
  }

  void theMenusInTheirOrder() {
    MainWindowFixture w;
    QStringList bar;
    for (QAction* action : w->menuBar()->actions()) bar << action->objectName();
    // The menu bar is compared by object names, in order.
    QCOMPARE(bar, (QStringList{"M_FileMenu", "M_Help", "M_Tools", "M_Mervo"}));

    // "Reset all parameters" belongs to the project reset; it stands in
    // its place once that command is there.
    QStringList tools{"M_ToolsOptions", "M_ToolsDisplayOptions", "M_ToolsProjectClear", "-",
                      "M_ToolsIOFiles", "-", "M_ToolsDisplayLog", "M_ToolsClearLog", "-",
                      "M_ToolsSpecialChars"};
    // The project-clear item is expected only when the window created it; when MenuItem gives
    // null, only that name is dropped and the separators stay.
    if (w->MenuItem("M_ToolsProjectClear") == nullptr) tools.removeOne("M_ToolsProjectClear");
    QCOMPARE(MenuNames(w.window(), "M_Tools"), tools);
    QCOMPARE(MenuNames(w.window(), "M_Help"), (QStringList{"M_HelpAbout", "M_HelpDoc", "M_HelpWeb"}));
    QCOMPARE(MenuNames(w.window(), "M_Mervo"), (QStringList{"M_Mervo1", "M_Mervo2"}));
    const QStringList file = MenuNames(w.window(), "M_FileMenu");
    // After the separator that follows "Export" (when the import and
    // export items are there) and before the one that precedes "Panel 1".
    const qsizetype undo = file.indexOf("M_File_UndoEnable");
    // The undo switch either opens the File menu or follows a separator, so this check holds
    // whether or not import and export items come before it.
    QVERIFY(undo == 0 || file.at(undo - 1) == "-");
    // These are the four entries from the undo switch on: the switch, the undo command, a
    // separator, then the first panel item.
    QCOMPARE(file.mid(undo, 4),
             (QStringList{"M_File_UndoEnable", "M_File_Undo", "-", "M_File_Panel1"}));
    for (const char* menu : {"M_FileMenu", "M_Help", "M_Tools", "M_Mervo"}) {
      QMenu* shown = w->menus().Menu(menu);
      // Each menu pops up near the window's top left and is waited for until exposed, so the
      // capture shows it drawn. It is hidden again before the next one opens.
      shown->popup(w->mapToGlobal(QPoint(20, 20)));
      QVERIFY(QTest::qWaitForWindowExposed(shown));
      CaptureWindow(shown, qPrintable(QStringLiteral("menu_") + menu));
      shown->hide();
    }
  }

  void theItemsCaptionsAndShortcuts_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("options") << "M_ToolsOptions" << "Options" << "Ctrl+J";
    QTest::newRow("preferences") << "M_ToolsDisplayOptions" << "Preferences" << "Ctrl+K";
    QTest::newRow("view log") << "M_ToolsDisplayLog" << "View error Log" << "Ctrl+N";
    // An empty shortcut string builds an empty QKeySequence, so these rows check that no shortcut
    // is set.
    QTest::newRow("clear log") << "M_ToolsClearLog" << "Clear error log" << "";
    QTest::newRow("characters") << "M_ToolsSpecialChars" << "ASCII characters" << "Ctrl+P";
    QTest::newRow("about") << "M_HelpAbout" << "About" << "";
    QTest::newRow("documentation") << "M_HelpDoc" << "Online documentation" << "";
    QTest::newRow("web site") << "M_HelpWeb" << "MERVO Find and Replace web site" << "";
    QTest::newRow("enable undo") << "M_File_UndoEnable" << "Enable Undo" << "";
    QTest::newRow("undo") << "M_File_Undo" << "Undo last changes" << "Ctrl+H";
  }

  void theItemsCaptionsAndShortcuts() {
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    MainWindowFixture w;
    QAction* action = w->MenuItem(item);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    // Every listed item must be enabled on a freshly opened window.
    QVERIFY(action->isEnabled());
  }

  void eachItemOpensItsWindow_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("modal");
    QTest::newRow("options") << "M_ToolsOptions" << "frmOptions" << "Options" << true;
    QTest::newRow("preferences") << "M_ToolsDisplayOptions" << "frmDisplayOptions"
                                 << "Display preferences" << true;
    QTest::newRow("about") << "M_HelpAbout" << "frmSplash" << "About Mervo Find and Replace" << true;
    QTest::newRow("characters") << "M_ToolsSpecialChars" << "frmControl" << "ASCII characters"
                                << false;
    // The empty caption skips the title check for the undo window; `modal` picks how the test
    // reaches each window.
    QTest::newRow("undo") << "M_File_Undo" << "frmUndo" << "" << false;
  }

  void eachItemOpensItsWindow() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(bool, modal);
    MainWindowFixture w;
    QString seen_caption;
    bool owner_shut = false;
    auto look = [&](QWidget* opened) {
      seen_caption = opened->windowTitle();
      // The gate is read while the window is open, so owner_shut records whether opening it shut
      // its owner.
      owner_shut = !OwnerGate::IsEnabled(&w.window());
      CaptureWindow(opened, qPrintable(QStringLiteral("menu_") + window));
    };
    if (modal) {
      ModalAnswerer answers;
      // A modal window blocks inside trigger(), so its answers are queued first: the first Do
      // inspects it, the second closes it, and Done reports whether both ran.
      answers.Do(window, look).Do(window, [](QWidget* opened) { opened->close(); });
      w->MenuItem(item)->trigger();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    } else {
      w->MenuItem(item)->trigger();
      // A modeless window returns from trigger() at once and is looked up among the visible
      // windows. UnloadForm closes it, and processEvents lets pending close handling run before
      // the checks.
      QWidget* opened = ModalAnswerer::VisibleWindow(window);
      QVERIFY(opened != nullptr);
      QVERIFY(QTest::qWaitForWindowExposed(opened));
      look(opened);
      UnloadForm(opened);
      QCoreApplication::processEvents();
    }
    if (!caption.isEmpty()) QCOMPARE(seen_caption, caption);
    // After closing, the window is either unloaded or no longer visible.
    QVERIFY(!IsFormLoaded(window) || !ModalAnswerer::VisibleWindow(window));
    // Whatever the window did to its owner, the main window is open again afterwards.
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
    // Only the undo window keeps the main window shut while it is open.
    QCOMPARE(owner_shut, window == "frmUndo");
  }

  void optionsAreStoredOnlyByDone_data() {
    QTest::addColumn<bool>("done");
    QTest::newRow("Done stores") << true;
    QTest::newRow("the close box leaves it") << false;
  }

  void optionsAreStoredOnlyByDone() {
    QFETCH(bool, done);
    // The fixture is given an Editor value, and LoadEditorCommand reads it into the in-memory
    // command, so both places start at "xdg-open %F".
    MainWindowFixture w({{"Editor", QByteArray("xdg-open %F")}});
    LoadEditorCommand();
    ModalAnswerer answers;
    // The new command is typed before either ending is queued, so only the ending decides whether
    // it is kept.
    answers.Type("frmOptions", "txtEditor", "kate --line 1 %F");
    if (done) {
      answers.Press("frmOptions", "comDone");
    } else {
      answers.Do("frmOptions", [](QWidget* options) { options->close(); });
    }
    w->MenuItem("M_ToolsOptions")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    const QString expected = done ? "kate --line 1 %F" : "xdg-open %F";
    // Both the in-memory command and the stored value are checked: Done must change both, and the
    // close box must change neither.
    QCOMPARE(EditorCommand(), expected);
    QCOMPARE(GetRegistryValue("Editor", "none"), expected.toUtf8());
  }

  // Size and type on: "Columns" holds the new flags, both lists show the
  // new columns, the engine has fetched the sizes, and the size panels are
  // shown.
  void columnPreferencesComeBackIntoBothLists() {
    FixtureFolder folder;
    folder.Write("a.txt", "alpha");
    folder.Write("b.txt", "beta beta");
    MainWindowFixture w({{"Columns", QByteArray("1011000000")}});
    Engine& engine = w.app().engine();
    // Two .txt files match, so FindFiles gives 2; SetCount then sizes the view to the engine's
    // rows by hand.
    QCOMPARE(engine.FindFiles(FolderList, "0" + folder.pathBytes() + "/*.txt", ProgramColumnFlags()), 2);
    w->VL_List->SetCount(2);
    // The scan list file holds one path ending in CRLF, so one row is loaded.
    QCOMPARE(engine.LoadFileList(folder.Write("scan.sfl", folder.pathBytes() + "/a.txt\r\n"),
                                 ProgramColumnFlags()),
             1);
    w->VL_File->SetCount(1);
    // This size is taken while the size column is off, so a different value later shows that the
    // engine fetched sizes after the change.
    const QByteArray size_before = engine.GetSize(FolderList, 0);
    QVERIFY(!w->Panel("TOT")->isVisibleTo(&w.window()));

    ModalAnswerer answers;
    // Both boxes are checked and the window is then closed by its close box.
    answers.Check("frmDisplayOptions", "ChkViewSize", true)
        .Check("frmDisplayOptions", "ChkViewType", true)
        .Do("frmDisplayOptions", [](QWidget* window) { window->close(); });
    w->MenuItem("M_ToolsDisplayOptions")->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));

    // The stored string is compared whole, not just the two entries read below.
    QCOMPARE(GetRegistryValue("Columns", ""), QByteArray("1011100010"));
    QCOMPARE(ProgramColumnFlags()[TV_COL_SIZE], 1);
    QCOMPARE(ProgramColumnFlags()[TV_COL_TYPE], 1);
    // The window's own copy of the flags must follow the program's flags.
    QVERIFY(w->m_flags == ProgramColumnFlags());
    for (VirtualListView* view : {w->VL_List, w->VL_File}) {
      QStringList titles;
      for (int column = 0; column < view->GetColumnCount(); ++column) {
        titles << view->GetColumnName(column);
      }
      QVERIFY2(titles.contains("Size") && titles.contains("Type"), qPrintable(titles.join(',')));
    }
    QVERIFY(w->m_list_map[TV_COL_SIZE].shown && w->m_file_map[TV_COL_SIZE].shown);
    QVERIFY(engine.GetSize(FolderList, 0) != size_before);
    // Row 0 of the scan list must report the same size as row 0 of the folder list.
    QCOMPARE(engine.GetSize(ScanList, 0), engine.GetSize(FolderList, 0));
    QVERIFY(w->Panel("TOT")->isVisibleTo(&w.window()));
    QVERIFY(w->Panel("TOTSEL")->isVisibleTo(&w.window()));
  }

  void theCharacterTableWritesIntoTheMainWindowsTextBox() {
    MainWindowFixture w;
    w->M_File_Panel2_Click();
    QLineEdit* find = w->ui.txtStringFind;
    find->setText("abcdef");
    find->setFocus();
    // Selecting two characters from index 2 selects "cd" in "abcdef"; the table's text replaces
    // that selection.
    find->setSelection(2, 2);
    // The "?" button opens the table and leaves the focus in the box.
    QTest::mouseClick(w->ui.comControlHelp, Qt::LeftButton);
    auto* table = qobject_cast<CharacterTableWindow*>(IsFormLoaded("frmControl"));
    QVERIFY(table != nullptr && table->isVisible());
    // Beside the main window's right edge, or pulled left to end at the
    // screen's edge.
    const int screen_right = table->screen()->geometry().right();
    // If the table fits between the main window's right frame edge and the screen's right edge, it
    // starts one pixel after the main window's frame. Otherwise its right edge equals the screen's
    // right edge.
    if (w->frameGeometry().right() + table->frameGeometry().width() <= screen_right) {
      QCOMPARE(table->frameGeometry().left(), w->frameGeometry().right() + 1);
    } else {
      QCOMPARE(table->frameGeometry().right(), screen_right);
    }
    ClickCell(table->labHex(13));
    // "cd" is replaced by "^M", giving "ab^Mef". The caret stays after the inserted text, so the
    // next cell's "^[" lands right after it.
    QCOMPARE(find->text(), QStringLiteral("ab^Mef"));
    ClickCell(table->labKeyword(27));
    QCOMPARE(find->text(), QStringLiteral("ab^M^[ef"));
    // The menu item only brings the same table back.
    w->MenuItem("M_ToolsSpecialChars")->trigger();
    // The item returns the same table object rather than a second one.
    QCOMPARE(IsFormLoaded("frmControl"), static_cast<QWidget*>(table));
    UnloadForm(table);
  }

  void webPagesOpenThroughTheLauncher_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("address");
    QTest::newRow("documentation: the README beside the program")
        << "M_HelpDoc"
        << QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/README.md").toString();
    QTest::newRow("web site") << "M_HelpWeb" << "https://www.example.com/mervo/find-and-replace/";
    QTest::newRow("first product") << "M_Mervo1" << "https://www.example.com/mervo/text-compare/";
    QTest::newRow("second product") << "M_Mervo2" << "https://www.example.com/mervo/file-renamer/";
  }

  void webPagesOpenThroughTheLauncher() {
    QFETCH(QString, item);
    QFETCH(QString, address);
    MainWindowFixture w;
    LauncherScope scope;
    // With the launcher reporting failure, the checks below show that no message box appears and
    // no busy cursor is left over.
    scope.launcher.answer = false;  // no browser: nothing is shown
    w->MenuItem(item)->trigger();
    QCOMPARE(scope.launcher.opened, QStringList{address});
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(ModalAnswerer::VisibleWindow("frmMsgBox") == nullptr);
  }

  void theErrorLog_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("log");  // "none", "file" or "folder"
    QTest::addColumn<bool>("editorStarts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("indicatorHidden");
    QTest::addColumn<bool>("logStays");
    QTest::newRow("view: no log") << "M_ToolsDisplayLog" << "none" << true << "No Errors"
                                  << "There is currently no error log available" << false << false;
    QTest::newRow("view: a folder in its place") << "M_ToolsDisplayLog" << "folder" << true
                                                 << "No Errors"
                                                 << "There is currently no error log available"
                                                 << false << true;
    // Rows with an empty title queue no message answers, so `shown` stays empty and compares equal
    // to "".
    QTest::newRow("view: in the editor") << "M_ToolsDisplayLog" << "file" << true << "" << ""
                                         << true << true;
    QTest::newRow("view: the editor cannot start")
        << "M_ToolsDisplayLog" << "file" << false << "Error editing file" << "%1 could not be edited !"
        << true << true;
    QTest::newRow("clear: no log") << "M_ToolsClearLog" << "none" << true << "No Errors"
                                   << "There is currently no error log file to clear." << false
                                   << false;
    QTest::newRow("clear: deleted") << "M_ToolsClearLog" << "file" << true << "Delete Successful"
                                    << "The error log file has been deleted successfully." << true
                                    << false;
    QTest::newRow("clear: a folder in its place is left")
        << "M_ToolsClearLog" << "folder" << true << "Delete Error"
        << "The error log file could not be deleted" << false << true;
  }

  void theErrorLog() {
    QFETCH(QString, item);
    QFETCH(QString, log);
    QFETCH(bool, editorStarts);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, indicatorHidden);
    QFETCH(bool, logStays);
    MainWindowFixture w;
    LauncherScope scope;
    scope.launcher.answer = editorStarts;
    // The launcher records a start as program and file joined by "|", so the check at the end
    // expects "xdg-open|" and the log path.
    EditorCommand() = QStringLiteral("xdg-open %F");
    if (log == "file") WriteLog("an earlier failure\r\n");
    if (log == "folder") {
      // A directory with a file inside is put where the log file belongs, so removing it as a file
      // cannot succeed.
      QVERIFY(QDir().mkpath(LogPath()));
      QFile inside(LogPath() + "/kept");
      QVERIFY(inside.open(QIODevice::WriteOnly));
    }
    // The indicator is shown first so the test can see whether the command hides it.
    w->ui.txtError->show();

    ModalAnswerer answers;
    Shown shown;
    if (!title.isEmpty()) ReadMessage(answers, shown);
    w->MenuItem(item)->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown.title, title);
    if (text.contains("%1")) {
      // For "%1" rows the message reads "The file " followed by the log path and the rest of the
      // text.
      QCOMPARE(shown.text, QStringLiteral("The file ") + text.arg(LogPath()));
    } else {
      QCOMPARE(shown.text, text);
    }
    QCOMPARE(w->ui.txtError->isHidden(), indicatorHidden);
    // Whether the log path still exists tells if Clear removed it; a folder in its place must
    // survive.
    QCOMPARE(QFileInfo::exists(LogPath()), logStays);
    if (log == "folder") QVERIFY(QFileInfo::exists(LogPath() + "/kept"));
    if (item == "M_ToolsDisplayLog" && log == "file") {
      QCOMPARE(scope.launcher.started, QStringList{"xdg-open|" + LogPath()});
    }
  }

  void enableUndoIsTheUndoSwitch() {
    MainWindowFixture w;
    QAction* enable = w->MenuItem("M_File_UndoEnable");
    QVERIFY(enable->isCheckable() && enable->isChecked());
    QCOMPARE(w->UndoFlag(), 1);
    enable->trigger();
    // Each trigger flips the checkable action, and the flag follows it: 1, 0, then 1 again.
    QCOMPARE(w->UndoFlag(), 0);
    enable->trigger();
    QCOMPARE(w->UndoFlag(), 1);
    // Not a setting: a new start begins with undo on.
    enable->trigger();
    w.Close();
    MainWindowFixture again;
    // The switch is left off before closing, yet the next window starts at 1, so its state is not
    // stored.
    QCOMPARE(again->UndoFlag(), 1);
  }

  void undoLastChangesOpensTheUndoWindowOnce() {
    MainWindowFixture w;
    w->MenuItem("M_File_Undo")->trigger();
    QWidget* undo = IsFormLoaded("frmUndo");
    QVERIFY(undo != nullptr && undo->isVisible());
    QVERIFY(undo->findChild<QObject*>("VL_Undo") != nullptr);
    // While the undo window is open, the gate keeps the main window shut.
    QVERIFY(!OwnerGate::IsEnabled(&w.window()));
    // The shut main window refuses a second one.
    w->MenuItem("M_File_Undo")->trigger();
    // A second trigger on the shut window leaves the same undo window loaded, and the scan below
    // counts exactly one visible.
    QCOMPARE(IsFormLoaded("frmUndo"), undo);
    int undo_windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "frmUndo" && top->isVisible()) ++undo_windows;
    }
    QCOMPARE(undo_windows, 1);
    QTest::mouseClick(undo->findChild<QPushButton*>("comDone"), Qt::LeftButton);
    // Done closes the undo window; processEvents lets that close run before the gate is checked
    // again.
    QCoreApplication::processEvents();
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
  }

  void levelsAndRecords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("record");
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("no dot") << "name" << 0 << "name";
    QTest::newRow("two dots") << "..name.ext" << 2 << "name.ext";
    // GetLevel counts the leading dots and GetRecord keeps the rest: "..name.ext" gives 2 and
    // "name.ext", while "..." gives 3 and an empty record.
    QTest::newRow("dots only") << "..." << 3 << "";
  }

  void levelsAndRecords() {
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(QString, record);
    QCOMPARE(GetLevel(text), level);
    QCOMPARE(GetRecord(text), record);
  }

  // Every field in turn, then false; each step as "field@next start".
  void nextRecords_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a, b") << "a,b" << "," << QStringList{"a@3", "b@6"};
    QTest::newRow("two-character separator") << "ab::cd::" << "::" << QStringList{"ab@5", "cd@9"};
    // `start` is a 1-based position. In ",x" the first field is empty and ends at the comma, so
    // the next search begins at 2. In "aXbxc" the capital X is not a separator.
    QTest::newRow("empty fields") << ",x" << "," << QStringList{"@2", "x@4"};
    QTest::newRow("case counts") << "aXbxc" << "x" << QStringList{"aXb@5", "c@10"};
    QTest::newRow("empty separator: one field") << "abc" << "" << QStringList{"abc@4"};
    QTest::newRow("empty source") << "" << "," << QStringList{};
  }

  void nextRecords() {
    QFETCH(QString, source);
    QFETCH(QString, separator);
    QFETCH(QStringList, steps);
    QStringList seen;
    QString record = "stale";
    qsizetype start = 1;
    // The loop stops after ten steps even if GetNextRecord keeps returning true.
    while (GetNextRecord(source, record, separator, start) && seen.size() < 10) {
      seen << record + "@" + QString::number(start);
    }
    QCOMPARE(seen, steps);
    // Once GetNextRecord returns false, the record is left empty rather than keeping "stale" or
    // the last field.
    QCOMPARE(record, QString());
  }

  void aStartBelowOneIsLogged() {
    TestProgram program;
    QString record = "stale";
    qsizetype start = 0;
    // A start of 0 returns false, empties the record and writes the bad index to the error log.
    QVERIFY(!GetNextRecord("a,b", record, ",", start));
    QCOMPARE(record, QString());
    QVERIFY(TestProgram::ErrorLogText().contains("Invalid Start Index : 0"));
  }

  void theSelectionGoesToTheClipboardAsFiles() {
    FixtureFolder folder;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) folder.Write(name, "x");
    MainWindowFixture w;
    Engine& engine = w.app().engine();
    QCOMPARE(engine.FindFiles(FolderList, "0" + folder.pathBytes() + "/*.txt", ProgramColumnFlags()), 3);
    engine.Sort(FolderList, TV_COL_FILENAME, 0);
    // After the name sort, rows 0 and 2 (a.txt and c.txt) are selected and row 1 is not.
    for (int item = 0; item < 3; ++item) engine.SetState(FolderList, item, item != 1 ? 1 : 0);
    QApplication::clipboard()->setText("before");
    w->CopyToClipboard(nullptr);
    // With no list given, the clipboard keeps its earlier text.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    w->CopyToClipboard(w->VL_List);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    const QList<QUrl> urls = copied->urls();
    // The selected rows reach the clipboard as local file URLs, in list order.
    QCOMPARE(urls, (QList<QUrl>{QUrl::fromLocalFile(folder.path() + "/a.txt"),
                                QUrl::fromLocalFile(folder.path() + "/c.txt")}));
  }
};

TENVIK_PROGRAM_TEST_MAIN(MainWindowMenusTest)
#include "main_window_menus_test.moc"
