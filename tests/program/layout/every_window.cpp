/*
 * Builds a gallery of the program's windows for layout pictures: each entry opens one window,
 * hands it with a picture name to a WindowVisit callback, then closes it, and the main window's
 * tabs form a separate entry. Modal windows go through LookAtModal, where a ModalAnswerer looks at
 * the window and closes it from inside the window's own loop, because the opening call returns
 * only once the window has closed. Non-modal windows are shown, looked at and then destroyed
 * directly. Windows with a folded and an unfolded form are looked at twice, before and after their
 * comMore button is clicked.
 */
#include "layout/every_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "dialogs/character_table_window.h"
#include "dialogs/display_options_window.h"
#include "dialogs/file_list_window.h"
#include "dialogs/find_string_window.h"
#include "dialogs/find_window.h"
#include "dialogs/options_window.h"
#include "dialogs/save_window.h"
#include "dialogs/splash_window.h"
#include "services/file_dialog/show_dialog.h"
#include "services/messages/display_message.h"
#include "services/progress/chronometer.h"
#include "services/progress/progress_bar.h"
#include "services/progress/progress_monitor.h"
#include "services/progress/progress_window.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/test_program.h"

using namespace tenvik::program;

namespace tenvik::testing {

namespace {

// The modal window `name` opened by `open`, looked at once shown, then
// closed by its button `close` (its close box when empty).
void LookAtModal(const WindowVisit& look, const QString& name, const QString& picture,
                 const QString& close, const std::function<void()>& open) {
  // The answers are set up before open() runs because open() stays inside the window's own loop
  // until the window closes, so code placed after it could never reach the open window.
  ModalAnswerer answers;
  // The look is registered before the closing answer for the same window name, so the look is
  // queued first.
  answers.Do(name, [&](QWidget* window) { look(window, picture); });
  // An empty `close` means closing by the close box, which the message boxes below rely on;
  // otherwise the button named `close` is pressed.
  if (close.isEmpty()) {
    answers.Do(name, [](QWidget* window) { window->close(); });
  } else {
    answers.Press(name, close);
  }
  open();
  QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
}

// frmFind and frmSave over a file list such as the main window shows.
struct ListedFiles {
  // Declared first so that it is built before `list`, which takes its engine. Members are built in
  // declaration order and destroyed in reverse, so the list goes away before the program does.
  TestProgram program;
  FixtureFolder folder;
  FileListWindow list{program.engine(), FolderList};
  ListedFiles() {
    list.show();
    list.List(folder, {"a-one.txt", "b-two.txt", "c-three.log"});
  }
};

void FindInList(const WindowVisit& look) {
  ListedFiles files;
  // Open returns the window directly rather than running it modally, so this function shows no
  // answerer and deletes the window itself after the look.
  FindWindow* window = FindWindow::Open(&files.list, &files.list.view(), FileListWindow::AllColumns());
  look(window, "frmFind");
  delete window;
}

void SaveSelection(const WindowVisit& look) {
  ListedFiles files;
  LookAtModal(look, "frmSave", "frmSave", "comDone", [&] {
    SaveWindow::Run(&files.list, &files.list.view(), FileListWindow::AllColumns());
  });
}

void FindString(const WindowVisit& look) {
  StandInMainWindow owner;
  LookAtModal(look, "frmFindString", "frmFindString", "comCancel",
              [&] { FindStringWindow::Ask(&owner.window); });
}

// The program's file dialog, as the block commands open it over a folder.
void FileDialog(const WindowVisit& look) {
  StandInMainWindow owner;
  FixtureFolder folder;
  folder.Write("first block.txt", "alpha");
  folder.Write("second block.txt", "beta");
  FileDialogRequest request;
  request.owner = &owner.window;
  request.title = QStringLiteral("Select a block file");
  request.filter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*|");
  request.startFolder = folder.path();
  QString file, chosen_folder;
  LookAtModal(look, "dlgFile", "dlgFile", "CancelButton",
              [&] { ShowDialog(request, file, chosen_folder); });
}

// "More >>" folded and "Less <<" unfolded.
void Options(const WindowVisit& look) {
  OptionsWindow window;
  window.show();
  look(&window, "frmOptions-more");
  // Clicking comMore unfolds the same window, so the second look sees it in its "Less <<" form.
  window.findChild<QPushButton*>("comMore")->click();
  look(&window, "frmOptions-less");
}

void DisplayPreferences(const WindowVisit& look) {
  StandInMainWindow owner;
  ColumnFlags flags = FileListWindow::AllColumns();
  LookAtModal(look, "frmDisplayOptions", "frmDisplayOptions", "comDone",
              [&] { DisplayOptionsWindow::Edit(&owner.window, flags); });
}

// Narrow (control characters) and wide (every character).
void CharacterTable(const WindowVisit& look) {
  auto* table = new CharacterTableWindow;
  table->move(10, 10);
  table->show();
  look(table, "frmControl-narrow");
  // As with the options window, comMore switches the table from its narrow form to its wide form
  // in place, so one window gives both pictures.
  table->findChild<QPushButton*>("comMore")->click();
  look(table, "frmControl-wide");
  delete table;
}

void About(const WindowVisit& look) {
  StandInMainWindow owner;
  LookAtModal(look, "frmSplash", "frmSplash-about", "ComOk",
              [&] { SplashWindow::ShowAbout(&owner.window); });
}

void Splash(const WindowVisit& look) {
  SplashWindow splash;
  splash.show();
  look(&splash, "frmSplash");
}

// A question with four buttons and an error with one; six buttons and the
// option box.
void MessageBoxes(const WindowVisit& look) {
  struct Box {
    const char* picture;
    int buttons;
    int icon;
    const char* message;
    const char* choice;
  };
  const Box boxes[] = {
      {"frmMsgBox-question", kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll, kIconQuestion,
       "The file report.bin is suspected not to be a plain text file\r\nAre you sure you still want "
       "to select that file ?",
       ""},
      {"frmMsgBox-error", kAnswerOk, kIconError,
       "The folder '/home/user/docs' could not be read:\r\nPermission denied", ""},
      {"frmMsgBox-all-buttons", kAnswerYes | kAnswerNo | kAnswerYesToAll | kAnswerNoToAll |
                                    kAnswerOk | kAnswerCancel,
       kIconWarning, "Replace the strings in every file of the list ?", "Do not ask again"},
  };
  // Each box gets its own LookAtModal, and so a fresh answerer. The empty close argument closes
  // each box by its close box, which also covers the box with six buttons.
  for (const Box& box : boxes) {
    MessageRequest request;
    request.title = QStringLiteral("Mervo Find and Replace");
    request.message = QString::fromUtf8(box.message);
    request.buttons = box.buttons;
    request.icon = box.icon;
    request.choice = QString::fromUtf8(box.choice);
    LookAtModal(look, "frmMsgBox", box.picture, "", [&] { DisplayMessage(request); });
  }
}

// frmProcess over a window with a bar, as a run shows it.
void Progress(const WindowVisit& look) {
  TestProgram program;
  ProgressMonitor& monitor = program.app().monitor();
  // The chronometer is started before the monitor's Delay and shut down after the monitor, in the
  // reverse order.
  program.app().chronometer().Startup();
  QMainWindow caller;
  auto* content = new QWidget;
  (new ProgressBar)->setParent(content);
  caller.setCentralWidget(content);
  caller.setGeometry(20, 40, 600, 400);
  caller.show();
  monitor.Delay(10, QStringLiteral("Replace strings"),
                QStringLiteral("Now replacing in '/home/user/docs/*.txt'"), &caller, false, false);
  // MFrm can still be null right after Delay returns, so QTRY_VERIFY polls until the window exists
  // and is visible before the bar is touched.
  QTRY_VERIFY(monitor.MFrm() != nullptr && monitor.MFrm()->isVisible());
  monitor.SetBarText(QStringLiteral("Now replacing in /home/user/docs/annual report.txt"));
  monitor.UpdateBar(40, true);
  look(monitor.MFrm(), "frmProcess");
  monitor.Shutdown();
  program.app().chronometer().Shutdown();
}

// The main window with a folder listed, its files in the scan list and a
// string pair, so that the lists' buttons are enabled: each tab, then each
// again with the list-file frames shown, the tags and numbering in use.
void MainWindowTabs(const WindowVisit& look) {
  FixtureFolder folder;
  folder.Write("a.txt", "alpha\n");
  folder.Write("b.txt", "beta\n");
  MainWindowFixture w;
  MainControls& ui = w->ui;
  SetUpARun(w.window(), folder.path(), "alpha", "omega");
  w->activateWindow();
  look(&w.window(), "frmMain-select-files");
  // Tab 1 is the find-and-replace page, as the picture name that follows shows.
  ui.SSTab->SetTab(1);
  look(&w.window(), "frmMain-find-and-replace");
  QTest::keySequence(&w.window(), QKeySequence("Ctrl+M"));
  ui.chkBlockUseTags->setChecked(true);
  ui.chkNumber->setChecked(true);
  ui.chkFileInput->setChecked(true);  // their choosers reached by Tab too
  ui.chkFileOutput->setChecked(true);
  look(&w.window(), "frmMain-find-and-replace-files-tags");
  // Back on tab 0 with the list-file checks still on, so the select-files tab is pictured in its
  // list-file form.
  ui.SSTab->SetTab(0);
  look(&w.window(), "frmMain-select-files-files");
}

}  // namespace

const std::vector<GalleryWindow>& EveryOtherWindow() {
  // A function-local static, built once on the first call. Every caller gets the same sixteen
  // entries, and the main window is not among them.
  static const std::vector<GalleryWindow> windows = {
    {"match viewer", OpenMatchViewer},
    {"results", OpenResults},
    {"undo", OpenUndo},
    {"properties", OpenProperties},
    {"statistics", OpenStatistics},
    {"find in file list", FindInList},
    {"save selection", SaveSelection},
    {"find string in files", FindString},
    {"file dialog", FileDialog},
    {"options", Options},
    {"display preferences", DisplayPreferences},
    {"character table", CharacterTable},
    {"about", About},
    {"splash", Splash},
    {"message box", MessageBoxes},
    {"progress", Progress},
  };
  return windows;
}

// The main window's tabs, kept apart from the list that EveryOtherWindow returns.
const GalleryWindow kMainWindowTabs{"main window", MainWindowTabs};


}  // namespace tenvik::testing
