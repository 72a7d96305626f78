// Every window of the program besides the main window (main_window_layout_test
// looks at that one), opened the way its command opens it over small fixture
// data (the resizable ones through layout/window_openers.h), and looked at:
// no cut caption, no overlapping controls, nothing outside its window
// (support/layout_check.h). With TENVIK_CAPTURE_DIR set
// (scripts/capture_windows.sh), each window's picture is saved there as
// <window>.png, to be looked at by a person.
//
// The same windows, and the main window on each of its tabs, are then met
// as a keyboard-only user and a screen reader meet them: presented as a
// window, every control Tab reaches named, and Tab going round them all in
// reading order (support/access_check.h).
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/character_table_window.h"
#include "dialogs/display_options_window.h"
#include "dialogs/file_list_window.h"
#include "dialogs/find_string_window.h"
#include "dialogs/find_window.h"
#include "dialogs/options_window.h"
#include "dialogs/save_window.h"
#include "dialogs/splash_window.h"
#include "layout/window_openers.h"
#include "services/file_dialog/show_dialog.h"
#include "services/messages/display_message.h"
#include "services/progress/chronometer.h"
#include "services/progress/progress_bar.h"
#include "services/progress/progress_monitor.h"
#include "services/progress/progress_window.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "support/access_check.h"
#include "support/fixture_folder.h"
#include "support/layout_check.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const ColumnFlags kNoColumns{};

// One font size in a window: each visible control's text is in the
// window's size. The splash's title and platform stand out by design, the
// file properties' details are in Arial at 7.5 points by design, and the
// menus and status bars are the desktop's.
QStringList FontSizeProblems(const QWidget* window) {
  const QStringList headings = {"lblTitle", "lblPlatform"};
  const bool designed_boxes = window->objectName() == QLatin1String("frmProperties");
  QStringList problems;
  const qreal size = window->font().pointSizeF();
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty() || headings.contains(control->objectName())) continue;
    if (designed_boxes && control->inherits("QLineEdit")) continue;
    if (control->inherits("QMenuBar") || control->inherits("QStatusBar") || control->inherits("QMenu")) continue;
    if (control->font().pointSizeF() != size) {
      problems << QStringLiteral("%1 is in %2 points, the window in %3")
                      .arg(control->objectName())
                      .arg(control->font().pointSizeF())
                      .arg(size);
    }
  }
  return problems;
}

// What a look at the layout finds wrong: the layout check and the font sizes.
QStringList LooksWrong(QWidget* window) { return LayoutProblems(window) + FontSizeProblems(window); }

// What the looks found wrong, one line per problem, each naming its picture.
// A look at the layout keeps the window's picture.
class Looker {
 public:
  explicit Looker(QStringList (*check)(QWidget*) = LooksWrong) : check_(check) {}
  void operator()(QWidget* window, const QString& picture) {
    QVERIFY2(window != nullptr, qPrintable(picture));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    for (const QString& problem : check_(window)) {
      problems << picture + ": " + problem;
      qInfo().noquote() << problems.last();  // every line, where a failure message is cut short
    }
    if (check_ == LooksWrong) CaptureWindow(window, qPrintable(picture));
  }
  QStringList problems;

 private:
  QStringList (*check_)(QWidget*);
};

// The modal window `name` opened by `open`, looked at once shown, then
// closed by its button `close` (its close box when empty).
void LookAtModal(const WindowVisit& look, const QString& name, const QString& picture,
                 const QString& close, const std::function<void()>& open) {
  ModalAnswerer answers;
  answers.Do(name, [&](QWidget* window) { look(window, picture); });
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
  program.app().chronometer().Startup();
  QMainWindow caller;
  auto* content = new QWidget;
  (new ProgressBar)->setParent(content);
  caller.setCentralWidget(content);
  caller.setGeometry(20, 40, 600, 400);
  caller.show();
  monitor.Delay(10, QStringLiteral("Replace strings"),
                QStringLiteral("Now replacing in '/home/user/docs/*.txt'"), &caller, false, false);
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
  ui.SSTab->SetTab(1);
  look(&w.window(), "frmMain-find-and-replace");
  QTest::keySequence(&w.window(), QKeySequence("Ctrl+M"));
  ui.chkBlockUseTags->setChecked(true);
  ui.chkNumber->setChecked(true);
  ui.chkFileInput->setChecked(true);  // their choosers reached by Tab too
  ui.chkFileOutput->setChecked(true);
  look(&w.window(), "frmMain-find-and-replace-files-tags");
  ui.SSTab->SetTab(0);
  look(&w.window(), "frmMain-select-files-files");
}

struct Window {
  const char* name;
  void (*open)(const WindowVisit&);
};

const Window kWindows[] = {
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

// Looked at for access only: main_window_layout_test looks at its layout.
const Window kMainWindow{"main window", MainWindowTabs};

// Windows whose Tab order is designed, not the reading order: the undo
// window starts at Cancel; the find window goes from the text to where
// and how to look, then to its buttons.
bool HasDesignedTabOrder(const Window& window) {
  return window.name == QLatin1String("undo") || window.name == QLatin1String("find in file list");
}

}  // namespace

class WindowGalleryTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWindowLooksRight_data() {
    QTest::addColumn<int>("window");
    for (int i = 0; i < int(std::size(kWindows)); ++i) QTest::newRow(kWindows[i].name) << i;
  }

  void everyWindowLooksRight() {
    QFETCH(int, window);
    Looker look;
    kWindows[window].open([&](QWidget* shown, const QString& picture) { look(shown, picture); });
    QVERIFY2(look.problems.isEmpty(), qPrintable(QString::number(look.problems.size()) + " problems"));
  }

  void everyWindowIsReachedAndNamed_data() {
    everyWindowLooksRight_data();
    QTest::newRow(kMainWindow.name) << -1;
  }

  void everyWindowIsReachedAndNamed() {
    QFETCH(int, window);
    const Window& shown = window < 0 ? kMainWindow : kWindows[window];
    Looker look(HasDesignedTabOrder(shown) ? AccessProblemsInDesignedOrder : AccessProblems);
    shown.open([&](QWidget* window, const QString& picture) { look(window, picture); });
    QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems.join(QLatin1Char('\n'))));
  }
};

TENVIK_PROGRAM_TEST_MAIN(WindowGalleryTest)
#include "window_gallery_test.moc"
