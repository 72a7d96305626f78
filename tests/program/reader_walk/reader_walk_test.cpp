// A screen reader that asks everything: each window and box the program
// shows, and each chooser it opens, has every node of its accessible tree
// asked as a reader's walk asks it (support/reader_walk.h), then is closed
// by each of its ways, again and again in one run. ctest runs it on X11
// with the accessibility bus, where Qt's accessibility is active as under
// a reader, and a window manager (openbox), which closes a window on
// Alt+F4. A crash, a sanitizer's report (make asan) or a warning of Qt's
// of an accessible index it could not answer for fails the row.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

#include "layout/every_window.h"
#include "layout/window_openers.h"
#include "main_window/main_window.h"
#include "services/file_dialog/show_dialog.h"
#include "services/messages/display_message.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/modal_watchdog.h"
#include "support/name_box_keys.h"
#include "support/program_test_main.h"
#include "support/reader_listener.h"
#include "support/reader_walk.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// How often each row opens and closes its window in one run.
constexpr int kRounds = 2;

// How a window is closed.
enum class Close { kEsc, kOwnButton, kFullNameAndReturn, kAltF4 };

QString NameOf(Close close) {
  switch (close) {
    case Close::kEsc: return QStringLiteral("Esc");
    case Close::kOwnButton: return QStringLiteral("its own button");
    case Close::kFullNameAndReturn: return QStringLiteral("a full name and Return");
    case Close::kAltF4: return QStringLiteral("Alt+F4");
  }
  return {};
}

bool UnderAWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Alt+F4 as the user gives it, once the window manager holds `window` as
// the active one (it tells that a moment after Qt does): the manager
// closes the active window.
bool PressAltF4(QWidget* window) {
  const QString wanted = QString::number(window->winId());
  const auto active = [&] { return Run("xdotool", {"getactivewindow"}).trimmed() == wanted; };
  if (!QTest::qWaitFor(active, 30000)) return false;
  return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")}) == 0;
}

// The user comes back to `window` before opening what it opens, as a click
// on it does: the program counts the user away once its windows held no
// keyboard for a moment, which a loaded machine's desktop may take to give
// back after a window closed. A window shown while the program counted the
// user away refuses the keyboard for a moment: the user clicks it again
// once it takes the keyboard, and again while the desktop has not given it.
void ComeBackTo(QWidget* window) {
  const auto active = [window] { return QApplication::activeWindow() == window; };
  const auto takes_the_keyboard = [window] {
    const QWindow* handle = window->windowHandle();
    return handle != nullptr && !(handle->flags() & Qt::WindowDoesNotAcceptFocus);
  };
  QElapsedTimer since;
  since.start();
  while (!active() && since.elapsed() < 30000) {
    if (QTest::qWaitFor(takes_the_keyboard, 5000)) window->activateWindow();
    (void)QTest::qWaitFor(active, 2000);
  }
  QVERIFY2(active(), qPrintable(window->objectName() + QStringLiteral(" never came back")));
}

// Closes `window` (the chooser or a message box in front) by `close`:
// `full_name` is what a chooser is given; a box takes Return.
void CloseBy(QWidget* window, Close close, const QString& cancel_button, const QString& full_name) {
  switch (close) {
    case Close::kEsc: PressInDialog(window, Qt::Key_Escape); break;
    case Close::kOwnButton: {
      auto* button = window->findChild<QAbstractButton*>(cancel_button);
      QVERIFY2(button != nullptr, qPrintable(cancel_button));
      QTimer::singleShot(0, button, &QAbstractButton::click);
      break;
    }
    case Close::kFullNameAndReturn:
      if (window->objectName() == kDialog) TypeIntoNameBox(window, full_name);
      PressInDialog(window, Qt::Key_Return);
      break;
    case Close::kAltF4: QVERIFY(PressAltF4(window)); break;
  }
}

// While it lives, each message box that shows has its nodes asked, then
// is answered by its first button: boxes a chooser's answer leads to.
class BoxesAnswered : public QObject {
 public:
  explicit BoxesAnswered(int& asked) : asked_(asked), expected_({kBox}) {
    poll_.callOnTimeout(this, [this] {
      QWidget* box = ModalAnswerer::VisibleWindow(kBox);
      if (box == nullptr || box == answered_ || ModalAnswerer::AnyWaitsFor(kBox)) return;
      answered_ = box;
      asked_ += AskEveryNode(box);
      for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        QTimer::singleShot(0, button, &QAbstractButton::click);
        break;
      }
    });
    poll_.start(50);
  }

 private:
  int& asked_;
  ModalsExpected expected_;
  QTimer poll_;
  QPointer<QWidget> answered_;
};

// A chooser the program opens, by the control of one of its windows.
struct Chooser {
  const char* name;
  // Opens the window (a null opener: the main window) and hands it to `in`.
  void (*open)(const WindowVisit&);
  const char* control;    // the button (or menu item) that opens the chooser
  const char* full_name;  // what it is given: "<dir>" is the fixture folder
};

void MatchViewerOnce(const WindowVisit& visit) {
  bool visited = false;
  OpenMatchViewer([&](QWidget* window, const QString& picture) {
    if (!std::exchange(visited, true)) visit(window, picture);
  });
}

void OptionsWindowOnce(const WindowVisit& visit) {
  for (const GalleryWindow& window : EveryOtherWindow()) {
    if (window.name != QLatin1String("options")) continue;
    bool visited = false;
    window.open([&](QWidget* shown, const QString& picture) {
      if (!std::exchange(visited, true)) visit(shown, picture);
    });
  }
}

void SaveSelectionWindow(const WindowVisit& visit) {
  for (const GalleryWindow& window : EveryOtherWindow()) {
    if (window.name == QLatin1String("save selection")) window.open(visit);
  }
}

const Chooser kChoosers[] = {
    {"Import, Scan File list", nullptr, "M_File_Import_File", "<dir>/list.sfl"},
    {"Import, Strings list", nullptr, "M_File_Import_String", "<dir>/pairs.rsl"},
    {"Export, Scan File list", nullptr, "M_File_Export_File", "<dir>/out.sfl"},
    {"Export, Strings list", nullptr, "M_File_Export_String", "<dir>/out.rsl"},
    {"list file, input", nullptr, "comFileInput", "<dir>/list.sfl"},
    {"list file, output", nullptr, "comFileOutput", "<dir>/output.txt"},
    {"block file, find, load", nullptr, "comBlockFindLoad", "<dir>/block.bck"},
    {"block file, replace, save", nullptr, "comBlockReplaceSave", "<dir>/saved.bck"},
    {"tag file, start, load", nullptr, "comTagStartLoad", "<dir>/start.tag"},
    {"results, matched files saved", OpenResults, "comResult", "<dir>/matched.sfl"},
    {"report of reviewed matches saved", MatchViewerOnce, "comSave", "<dir>/matches.txt"},
    {"selection saved", SaveSelectionWindow, "comFile", "<dir>/selection.txt"},
    {"options, the editor", OptionsWindowOnce, "comEditor", "/bin/true"},
};

void Click(QWidget* window, const QString& control) {
  if (auto* main = qobject_cast<MainWindow*>(window)) {
    if (QAction* item = main->MenuItem(control)) {
      item->setEnabled(true);
      item->trigger();
      return;
    }
  }
  auto* button = window->findChild<QAbstractButton*>(control);
  QVERIFY2(button != nullptr, qPrintable(control));
  button->setEnabled(true);
  button->click();
}

}  // namespace

Q_DECLARE_METATYPE(Close)

class ReaderWalkTest : public QObject {
  Q_OBJECT

  QMainWindow owner_;
  int nodes_asked_ = 0;
  int closes_ = 0;

  static QList<Close> Closes() {
    QList<Close> closes{Close::kEsc, Close::kOwnButton, Close::kFullNameAndReturn};
    if (UnderAWindowManager()) closes << Close::kAltF4;
    return closes;
  }

  // Asks every node of the chooser that shows next, then closes it by
  // `close`; true once it has closed.
  void AnswerTheChooser(ModalAnswerer& answers, Close close, const QString& full_name) {
    answers.Do(kDialog, [this, close, full_name](QWidget* dialog) {
      QVERIFY(QTest::qWaitForWindowActive(dialog, 30000));
      nodes_asked_ += AskEveryNode(dialog);
      CloseBy(dialog, close, QStringLiteral("CancelButton"), full_name);
      ++closes_;
    });
  }

 private slots:
  void initTestCase() {
    if (const QString why = WhyNoReaderListens(); !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
             "accessibility never became active on the bus");
    owner_.setGeometry(100, 80, 900, 700);
    owner_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner_));
  }

  void cleanupTestCase() { qInfo("nodes asked in all: %d; windows closed after a walk: %d", nodes_asked_, closes_); }

  // The chooser itself, on a folder with files and a folder in it.
  void aChooserAskedEverythingCloses_data() {
    QTest::addColumn<Close>("close");
    for (Close close : Closes()) QTest::newRow(qPrintable(NameOf(close))) << close;
  }

  void aChooserAskedEverythingCloses() {
    QFETCH(Close, close);
    FixtureFolder folder;
    folder.Write("a.rsl", "alpha\tomega\r\n");
    folder.Write("b.txt", "beta\n");
    folder.Write("sub/c.rsl", "gamma\tdelta\r\n");
    const ReaderWarnings warnings;
    for (int round = 0; round < kRounds + 1; ++round) {
      ComeBackTo(&owner_);
      ModalAnswerer answers(30000);
      AnswerTheChooser(answers, close, folder.path() + QStringLiteral("/a.rsl"));
      FileDialogRequest request;
      request.filter = QStringLiteral("String list files (*.rsl)|*.rsl|All files (*.*)|*.*|");
      request.startFolder = folder.path();
      request.defaultExtension = QStringLiteral("rsl");
      request.title = QStringLiteral("Select a string pair list file");
      request.owner = &owner_;
      QString file, chosen_folder;
      const bool chosen = ShowDialog(request, file, chosen_folder);
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
      QCOMPARE(chosen, close == Close::kFullNameAndReturn);
      QTest::qWait(50);  // what closing left to do runs
    }
    QVERIFY2(warnings.Heard().isEmpty(), qPrintable(warnings.Heard().join(QLatin1Char('\n'))));
  }

  // Each chooser the program opens, from the window whose control opens it.
  void everyChooserOfTheProgramAskedEverythingCloses_data() {
    QTest::addColumn<int>("chooser");
    QTest::addColumn<Close>("close");
    for (int at = 0; at < int(std::size(kChoosers)); ++at) {
      for (Close close : Closes()) {
        QTest::newRow(qPrintable(QString::fromLatin1(kChoosers[at].name) + QStringLiteral(", ") + NameOf(close)))
            << at << close;
      }
    }
  }

  void everyChooserOfTheProgramAskedEverythingCloses() {
    QFETCH(int, chooser);
    QFETCH(Close, close);
    const Chooser& row = kChoosers[chooser];
    FixtureFolder folder;
    folder.Write("a.txt", "alpha\n");
    folder.Write("b.txt", "beta alpha\n");
    folder.Write("list.sfl", folder.File("a.txt") + "\r\n");
    folder.Write("pairs.rsl", "alpha\tomega\r\n");
    folder.Write("block.bck", "alpha");
    folder.Write("start.tag", "<");
    const QString full_name = QString::fromLatin1(row.full_name).replace("<dir>", folder.path());
    const ReaderWarnings warnings;
    int box_nodes = 0;
    const BoxesAnswered boxes(box_nodes);
    const auto open_and_close = [&](QWidget* window) {
      for (int round = 0; round < kRounds; ++round) {
        ComeBackTo(window);
        ModalAnswerer answers(30000);
        AnswerTheChooser(answers, close, full_name);
        Click(window, QString::fromLatin1(row.control));
        QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
        QTest::qWait(50);
      }
    };
    if (row.open == nullptr) {
      MainWindowFixture w;
      SetUpARun(w.window(), folder.path(), "alpha", "omega");
      w->activateWindow();
      open_and_close(&w.window());
    } else {
      row.open([&](QWidget* window, const QString&) { open_and_close(window); });
    }
    nodes_asked_ += box_nodes;
    QVERIFY2(warnings.Heard().isEmpty(), qPrintable(warnings.Heard().join(QLatin1Char('\n'))));
  }

  // Every other window, and the main window on each tab, asked everything
  // while it is open, then closed as its user closes it; twice over.
  void everyWindowAskedEverythingCloses_data() {
    QTest::addColumn<int>("window");
    for (int at = 0; at < int(EveryOtherWindow().size()); ++at) QTest::newRow(EveryOtherWindow()[at].name) << at;
    QTest::newRow(kMainWindowTabs.name) << -1;
  }

  void everyWindowAskedEverythingCloses() {
    QFETCH(int, window);
    const GalleryWindow& shown = window < 0 ? kMainWindowTabs : EveryOtherWindow()[window];
    const ReaderWarnings warnings;
    for (int round = 0; round < kRounds; ++round) {
      int asked = 0;
      shown.open([&](QWidget* open, const QString&) {
        QVERIFY(QTest::qWaitForWindowExposed(open));
        asked += AskEveryNode(open);
      });
      QVERIFY2(asked > 0, "nothing was asked");
      nodes_asked_ += asked;
      ++closes_;
      QTest::qWait(50);
    }
    QVERIFY2(warnings.Heard().isEmpty(), qPrintable(warnings.Heard().join(QLatin1Char('\n'))));
  }

  // The message box, asked everything, then closed by each way.
  void aMessageBoxAskedEverythingCloses_data() {
    QTest::addColumn<Close>("close");
    // (Return answers a box only on a button it gave the keyboard to.)
    for (Close close : Closes()) {
      if (close != Close::kFullNameAndReturn) QTest::newRow(qPrintable(NameOf(close))) << close;
    }
  }

  void aMessageBoxAskedEverythingCloses() {
    QFETCH(Close, close);
    const ReaderWarnings warnings;
    for (int round = 0; round < kRounds; ++round) {
      ComeBackTo(&owner_);
      ModalAnswerer answers(30000);
      answers.Do(kBox, [&](QWidget* box) {
        QVERIFY(QTest::qWaitForWindowActive(box, 30000));
        nodes_asked_ += AskEveryNode(box);
        CloseBy(box, close, QStringLiteral("ComCancel"), QString());
        ++closes_;
      });
      MessageRequest request;
      request.owner = &owner_;
      request.referenceForm = &owner_;
      request.title = QStringLiteral("Mervo Find and Replace");
      request.message = QStringLiteral("Replace the strings in every file of the list ?");
      request.buttons = kAnswerYes | kAnswerNo | kAnswerCancel;
      request.icon = kIconQuestion;
      request.choice = QStringLiteral("Do not ask again");
      DisplayMessage(request);
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
      QTest::qWait(50);
    }
    QVERIFY2(warnings.Heard().isEmpty(), qPrintable(warnings.Heard().join(QLatin1Char('\n'))));
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(ReaderWalkTest)
#include "reader_walk_test.moc"
