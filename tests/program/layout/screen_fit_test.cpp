// The windows on screens of every size a user may have: each opens with its
// whole frame inside the screen's available area, and one designed larger
// than the screen can be made as small as the screen; the tool windows do
// not cover each other. Offscreen the screens lie side by side; 960x540 is
// 1920x1080 at a scale factor of 2. A frame is met two ways: reported by
// the platform (offscreen with frames on; X11 once the window manager has
// framed the window), or not reported (offscreen with frames off, as
// TENVIK_TEST_FRAMES=off runs it; X11 before the window manager has framed
// the window), where each window must leave room for the desktop's usual
// frame; a third way, offscreen, stands in for a manager whose frames are
// larger (a title bar of 24 pixels, borders of 5). With QT_SCALE_FACTOR the
// screens are 1366x768 and 1920x1080 at that scale. Under a real window
// manager (scripts/window_frames.sh) the rows of the screen's own size run
// there and their frames are the manager's.
//
// No window covers the buttons of a title bar: the main window with its
// four tool windows left open (properties, statistics, the character
// table, find in the file list), the character table then made wide
// ("More >>"), then every other window opened over them in turn. Frames
// are judged as the platform or the test's manager reports them, never by
// the program's own reckoning.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <optional>

#include "dialogs/character_table_window.h"
#include "dialogs/properties_window.h"
#include "dialogs/statistics_window.h"
#include "main_window/main_window.h"
#include "review/results_window.h"
#include "review/undo_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/free_place.h"
#include "services/windows/window_frame.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/review_test_owner.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

bool Scaled() {
  return !qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR") && qgetenv("QT_SCALE_FACTOR") != "1";
}

// The screens in device pixels, side by side. At a scale factor the two
// that stay large enough for the windows (1366x768 at 1.5 is 911x512).
QList<QRect> Screens() {
  if (Scaled()) return {QRect(0, 0, 1366, 768), QRect(1366, 0, 1920, 1080)};
  return {QRect(0, 0, 1024, 768), QRect(1024, 0, 1366, 768), QRect(2390, 0, 960, 540),
          QRect(3350, 0, 1920, 1080)};
}

const QList<QRect> kScreens = Screens();

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QString SizeName(const QSize& size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Offscreen, the screen of that name; else the primary screen when it has
// that size in device pixels.
QScreen* ScreenNamed(const QString& name) {
  if (!Offscreen()) {
    // Its logical size is rounded: 1366 at 1.5 is 911 pixels, 1366.5 again.
    QScreen* primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary->devicePixelRatio();
    const QSizeF pixels = QSizeF(primary->geometry().size()) * ratio;
    const QStringList parts = name.split(QLatin1Char('x'));
    const bool same = parts.size() == 2 && qAbs(pixels.width() - parts[0].toInt()) < ratio &&
                      qAbs(pixels.height() - parts[1].toInt()) < ratio;
    return same ? primary : nullptr;
  }
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) return screen;
  }
  return nullptr;
}

QString Describe(const QRect& r) {
  return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The frame the platform reports now: under a window manager, once it has
// framed the window (QWidget::frameGeometry may keep an earlier answer).
QRect PlatformFrame(const QWidget* window) { return window->windowHandle()->frameGeometry(); }

bool PlatformFramed(const QWidget* window) {
  return PlatformFrame(window) != window->geometry() &&
         PlatformFrame(window).contains(window->geometry());
}

// A window manager's frame for the windows of a test, reported offscreen in
// place of the platform's: a title bar of 24 pixels, borders of 5 (icewm's
// sizes, and those of several desktops), in screen pixels. Gone again at
// the test's end.
const QMargins kLargeFrame(5, 29, 5, 5);
std::optional<QMargins> g_manager_frame;

class ManagerFrame {
 public:
  explicit ManagerFrame(bool large) {
    if (!large) return;
    g_manager_frame = kLargeFrame;
    ReportFrameAs(kLargeFrame);
  }
  ~ManagerFrame() {
    g_manager_frame.reset();
    ReportFrameAs(std::nullopt);
  }
};

// The frame the test's manager puts around `window`, in its logical pixels:
// at a fractional scale a side covers a part of a logical pixel, which
// counts whole.
QMargins ManagerMarginsAround(const QWidget* window) {
  const qreal ratio = window->devicePixelRatio();
  const auto whole = [ratio](int pixels) { return int(std::ceil(pixels / ratio)); };
  return {whole(g_manager_frame->left()), whole(g_manager_frame->top()),
          whole(g_manager_frame->right()), whole(g_manager_frame->bottom())};
}

// The frame a desktop puts around a window where none is reported yet: a
// title bar of up to 30 pixels, borders of 5.
const QMargins kDesktopFrame(5, 30, 5, 5);

// The window with its frame: as the platform reports it, or, where it
// reports none, the desktop's frame around its client area (a window
// manager frames a placed window there); offscreen with a test's manager,
// that manager's frame. Never the program's own reckoning of the frame: a
// wrong one would move the window and its judge together.
QRect OuterFrameOf(const QWidget* window) {
  if (!PlatformFramed(window)) return window->geometry().marginsAdded(kDesktopFrame);
  if (Offscreen() && g_manager_frame) return window->geometry().marginsAdded(ManagerMarginsAround(window));
  return PlatformFrame(window);
}

QMargins FrameOf(const QWidget* window) {
  const QRect outer = OuterFrameOf(window);
  const QRect client = window->geometry();
  return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
          outer.bottom() - client.bottom()};
}

// Shown as a person sees it: exposed and, under a window manager, framed.
// A window of one size first reaches that size: at a fractional scale the
// answers to its earlier sizes may come in later (a manager may keep it a
// screen pixel off for good, which is no fault).
bool Shown(QWidget* window) {
  if (!QTest::qWaitForWindowExposed(window)) return false;
  if (!Offscreen() && !QTest::qWaitFor([&] { return PlatformFramed(window); }, 5000)) return false;
  if (window->minimumSize() == window->maximumSize()) {
    (void)QTest::qWaitFor([&] { return window->size() == window->minimumSize(); }, 2000);
  }
  QCoreApplication::processEvents();
  return true;
}

// Counts the resize events of a window's native window: the platform's
// answer to a change of size (or its own change of it).
class PlatformResizes : public QObject {
 public:
  explicit PlatformResizes(QWidget* window) : window_(window->windowHandle()) {
    window_->installEventFilter(this);
  }
  ~PlatformResizes() override {
    if (window_) window_->removeEventFilter(this);
  }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) ++count_;
    return false;
  }

 private:
  QPointer<QWindow> window_;
  int count_ = 0;
};

// A window standing for the main window, where the program opens it on `screen`.
struct Owner {
  QMainWindow window;
  explicit Owner(QScreen* screen) {
    window.setObjectName(QStringLiteral("frmMain"));
    const QRect area = screen->availableGeometry();
    const QSize size(840, 680);
    window.setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size)
                           .intersected(area.marginsRemoved(UsualFrame())));
    window.show();
    (void)Shown(&window);
  }
};

// Opens a window on `screen`, checks it, and closes it again.
using Opener = std::function<void(QScreen*, const std::function<void(QWidget*)>&)>;

// The main window as the program opens it, loaded on `screen`.
struct LoadedMainWindow {
  Application app;
  MainWindow window{app};
  explicit LoadedMainWindow(QScreen* screen) {
    MainWindowFixture::ClearSettings();
    SetRegistryValue(setting::kHide, "1");
    window.setScreen(screen);
    window.Load();
    window.show();
  }
};

void MainWindowOn(QScreen* screen, const std::function<void(QWidget*)>& check) {
  LoadedMainWindow main(screen);
  check(&main.window);
}

void PropertiesOn(QScreen* screen, const std::function<void(QWidget*)>& check) {
  Owner owner(screen);
  FixtureFolder folder;
  PropertiesWindow* window =
      PropertiesWindow::Display(&owner.window, folder.Write("report of the year.txt", "alpha\n"));
  check(window);
  delete window;
}

void StatisticsOn(QScreen* screen, const std::function<void(QWidget*)>& check) {
  Owner owner(screen);
  StatisticsWindow* window =
      StatisticsWindow::Display(&owner.window, "/home/user/counted.txt", 26, 5, 2);
  check(window);
  delete window;
}

void CharacterTableOn(QScreen* screen, const std::function<void(QWidget*)>& check, bool wide) {
  Owner owner(screen);
  CharacterTableWindow* window = CharacterTableWindow::Display(&owner.window);
  if (wide) window->findChild<QPushButton*>("comMore")->click();
  check(window);
  delete window;
}

// The review windows over a run of the real engine, their owner on `screen`.
struct Run {
  TestProgram program;
  FixtureFolder folder;
  ReviewTestOwner owner{program.engine()};
  explicit Run(QScreen* screen) {
    const QRect area = screen->availableGeometry();
    owner.window.setGeometry(QRect(area.topLeft() + QPoint(40, 60), QSize(600, 400)));
    owner.window.show();
    Engine& engine = program.engine();
    engine.SetUndoFile(UndoListPath());
    for (const char* name : {"a.txt", "sub/b.txt"}) folder.Write(name, "alpha\n");
    engine.FindFiles(ScanList, "1" + folder.pathBytes() + "/*.txt", ColumnFlags{});
    engine.SetState(ScanList, -1, 1);
    engine.AddStringPair("alpha", "omega");
    engine.SetState(StringPairList, -1, 1);
  }
};

void ResultsOn(QScreen* screen, const std::function<void(QWidget*)>& check) {
  Run run(screen);
  FindOptions options;
  options.reportFile = run.folder.File("run.rep");
  const int32_t result = run.program.engine().FindString(options);
  ResultsWindow window(run.program.app());
  QVERIFY(window.Initialize(&run.owner, result, options.reportFile));
  window.show();
  check(&window);
}

void UndoOn(QScreen* screen, const std::function<void(QWidget*)>& check) {
  Run run(screen);
  ReplaceOptions options;
  options.undo = true;
  run.program.engine().ReplaceString(options);
  QPointer<UndoWindow> window = OpenUndoWindow(run.program.app(), &run.owner);
  check(window);
  if (window != nullptr) window->Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Window {
  const char* name;
  Opener open;
};

const Window kWindows[] = {
    {"main window", MainWindowOn},
    {"properties", PropertiesOn},
    {"statistics", StatisticsOn},
    {"character table", [](QScreen* s, const auto& check) { CharacterTableOn(s, check, false); }},
    {"character table, more",
     [](QScreen* s, const auto& check) { CharacterTableOn(s, check, true); }},
    {"results", ResultsOn},
    {"undo", UndoOn},
};


// The title bar of a shown window, as the manager framed it.
QRect TitleBarShown(const QWidget* window) {
  const QRect outer = OuterFrameOf(window);
  return {outer.topLeft(), QSize(outer.width(), FrameOf(window).top())};
}

// A window met on screen, by name.
struct Met {
  QPointer<QWidget> window;
  QString name;
};

// What each newly opened window covers of the title bars of the windows
// open before it (and a tool window of the other tool windows' frames over
// it): the buttons never, the middle only where the screen has no room.
class TitleBarWatch {
 public:
  void Opened(QWidget* window, const QString& name) {
    const QRect frame = OuterFrameOf(window);
    qInfo("%s: frame %s, title bar %d high", qPrintable(name), qPrintable(Describe(frame)),
          FrameOf(window).top());
    for (const Met& earlier : std::as_const(met_)) {
      if (earlier.window == nullptr || !earlier.window->isVisible()) continue;
      Check(earlier, {window, name});
    }
    met_ << Met{window, name};
  }
  // A window met before grew where it stood, in front of the others (the
  // user pressed it): it now meets every other window.
  void Grown(QWidget* window, const QString& name) {
    qInfo("%s: frame %s", qPrintable(name), qPrintable(Describe(OuterFrameOf(window))));
    for (const Met& other : std::as_const(met_)) {
      if (other.window == nullptr || other.window == window || !other.window->isVisible()) continue;
      Check(other, {window, name});
    }
  }
  // A window closed again: later ones do not meet it.
  void Closed() { met_.removeLast(); }
  const QStringList& problems() const { return problems_; }

 private:
  void Check(const Met& lower, const Met& upper) {
    const QRect upper_frame = OuterFrameOf(upper.window);
    const QRect title_bar = TitleBarShown(lower.window);
    for (const QRect& buttons : TitleBarButtons(title_bar)) {
      const QRect covered = buttons.intersected(upper_frame);
      if (covered.isEmpty()) continue;
      problems_ << QStringLiteral("%1 %2 covers %3 of the buttons of %4's title bar %5")
                       .arg(upper.name, Describe(upper_frame), Describe(covered), lower.name,
                            Describe(title_bar));
      qInfo().noquote() << problems_.last();
    }
    const QRect middle = title_bar.intersected(upper_frame);
    if (!middle.isEmpty()) {
      qInfo("  %s covers %s of %s's title bar (between its buttons)", qPrintable(upper.name),
            qPrintable(Describe(middle)), qPrintable(lower.name));
    }
  }

  QList<Met> met_;
  QStringList problems_;
};

QString Picture(const QString& screen, const char* what) {
  QString name = screen + QLatin1Char(' ') + QString::fromLatin1(what);
  return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (Offscreen()) QCOMPARE(QGuiApplication::screens().size(), kScreens.size());
  }

  // Whole inside the available area; a window larger than the screen can be
  // made to fit it (the character table, of fixed size, scrolls its table).
  void everyWindowOpensInsideTheScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("window");
    for (const QRect& screen : kScreens) {
      const QString name = SizeName(screen.size());
      for (int i = 0; i < int(std::size(kWindows)); ++i) {
        QTest::newRow(qPrintable(name + ", " + kWindows[i].name)) << name << i;
      }
    }
  }

  void everyWindowOpensInsideTheScreen() {
    QFETCH(QString, screen);
    QFETCH(int, window);
    QScreen* on = ScreenNamed(screen);
    if (on == nullptr) QSKIP("not this screen's size");
    kWindows[window].open(on, [&](QWidget* opened) {
      QVERIFY(opened != nullptr);
      QVERIFY(Shown(opened));
      const QRect area = on->availableGeometry();
      const QMargins frame = FrameOf(opened);
      qInfo("%s: frame %s, client %s", kWindows[window].name,
            qPrintable(Describe(OuterFrameOf(opened))), qPrintable(Describe(opened->geometry())));
      CaptureScreen(on, qPrintable(Picture(screen, kWindows[window].name)));
      QVERIFY2(area.contains(OuterFrameOf(opened)),
               qPrintable(Describe(OuterFrameOf(opened)) + " outside " + Describe(area)));
      const QSize least_outer = opened->minimumSize().grownBy(frame);
      QVERIFY2(least_outer.width() <= area.width() && least_outer.height() <= area.height(),
               qPrintable(QStringLiteral("least size %1x%2")
                              .arg(opened->minimumWidth())
                              .arg(opened->minimumHeight())));
      // As small as the screen allows, it stays so (the resizer does not
      // enlarge it back) once the platform has answered the change and every
      // event it made has run.
      const QSize least = opened->size().boundedTo(area.size().shrunkBy(frame));
      PlatformResizes answers(opened);
      const bool changes = least != opened->size();
      opened->resize(least);
      if (changes) QTRY_VERIFY_WITH_TIMEOUT(answers.count() > 0, 5000);
      QGuiApplication::sync();
      QCoreApplication::processEvents();
      QCOMPARE(opened->size(), least);
    });
  }

  // Maximised and made normal again, the main window comes back where it
  // opened, its title bar on the screen.
  void theMainWindowComesBackInsideAfterMaximised_data() {
    QTest::addColumn<QString>("screen");
    for (const QRect& screen : kScreens) {
      QTest::newRow(qPrintable(SizeName(screen.size()))) << SizeName(screen.size());
    }
  }

  void theMainWindowComesBackInsideAfterMaximised() {
    QFETCH(QString, screen);
    QScreen* on = ScreenNamed(screen);
    if (on == nullptr) QSKIP("not this screen's size");
    LoadedMainWindow main(on);
    QVERIFY(Shown(&main.window));
    const QRect opened = OuterFrameOf(&main.window);
    const QSize normal = main.window.size();
    main.window.showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(main.window.size() != normal, 5000);
    main.window.showNormal();
    QTRY_VERIFY2_WITH_TIMEOUT(OuterFrameOf(&main.window) == opened,
                              qPrintable(Describe(OuterFrameOf(&main.window)) + " opened " +
                                         Describe(opened)),
                              5000);
    QVERIFY2(on->availableGeometry().contains(OuterFrameOf(&main.window)),
             qPrintable(Describe(OuterFrameOf(&main.window))));
  }

  // Properties, statistics and the character table open beside the main
  // window; where there is no room beside it, they do not cover each other.
  // On a screen of 540 logical pixels or less (960x540, 1920x1080 at 2,
  // 1366x768 at 1.5) the character table is as tall as the screen and no
  // room is left for it beside the other two.
  void toolWindowsDoNotCoverEachOther_data() {
    QTest::addColumn<QString>("screen");
    for (const QRect& screen : kScreens) {
      QTest::newRow(qPrintable(SizeName(screen.size()))) << SizeName(screen.size());
    }
  }

  void toolWindowsDoNotCoverEachOther() {
    QFETCH(QString, screen);
    QScreen* on = ScreenNamed(screen);
    if (on == nullptr) QSKIP("not this screen's size");
    const bool withTable = on->availableGeometry().height() > 540;
    LoadedMainWindow main(on);
    QVERIFY(Shown(&main.window));
    FixtureFolder folder;
    std::unique_ptr<PropertiesWindow> properties(
        PropertiesWindow::Display(&main.window, folder.Write("counted.txt", "alpha\n")));
    QVERIFY(Shown(properties.get()));
    std::unique_ptr<StatisticsWindow> statistics(
        StatisticsWindow::Display(&main.window, folder.path() + "/counted.txt", 6, 1, 1));
    QVERIFY(Shown(statistics.get()));
    QList<QWidget*> windows = {properties.get(), statistics.get()};
    std::unique_ptr<CharacterTableWindow> table;
    if (withTable) {
      table.reset(CharacterTableWindow::Display(&main.window));
      QVERIFY(Shown(table.get()));
      windows << table.get();
    }
    CaptureScreen(on, qPrintable(Picture(screen, "tool windows")));

    const QRect area = on->availableGeometry();
    for (QWidget* window : windows) {
      qInfo("%s: frame %s", qPrintable(window->objectName()),
            qPrintable(Describe(OuterFrameOf(window))));
      QVERIFY2(area.contains(OuterFrameOf(window)),
               qPrintable(window->objectName() + " " + Describe(OuterFrameOf(window))));
    }
    for (int i = 0; i < windows.size(); ++i) {
      for (int j = i + 1; j < windows.size(); ++j) {
        QVERIFY2(!OuterFrameOf(windows[i]).intersects(OuterFrameOf(windows[j])),
                 qPrintable(windows[j]->objectName() + " " + Describe(OuterFrameOf(windows[j])) +
                            " covers " + windows[i]->objectName() + " " +
                            Describe(OuterFrameOf(windows[i]))));
      }
    }
  }

  // The main window with properties, statistics, the character table and
  // find in the file list left open, then every other window opened over
  // them in turn (each modal one while it waits for its answer): none
  // covers the buttons of a title bar. Offscreen each screen runs with the
  // platform's frame and with a manager's larger one.
  void noWindowCoversTheButtonsOfATitleBar_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("largeFrame");
    for (const QRect& screen : kScreens) {
      const QString name = SizeName(screen.size());
      QTest::newRow(qPrintable(name)) << name << false;
      if (Offscreen()) {
        QTest::newRow(qPrintable(name + ", title bar 24, borders 5")) << name << true;
      }
    }
  }

  void noWindowCoversTheButtonsOfATitleBar() {
    QFETCH(QString, screen);
    QFETCH(bool, largeFrame);
    QScreen* on = ScreenNamed(screen);
    if (on == nullptr) QSKIP("not this screen's size");
    const ManagerFrame manager(largeFrame);
    const QString picture = screen + (largeFrame ? QStringLiteral(" large frames") : QString());
    FixtureFolder folder;
    for (const char* name : {"a.txt", "b.txt"}) folder.Write(name, "alpha\n");
    LoadedMainWindow main(on);
    QVERIFY(Shown(&main.window));
    MainWindow& w = main.window;
    MainControls& ui = w.ui;
    SetUpARun(w, folder.path(), "alpha", "omega");
    w.VL_List->SetActiveItem(0);
    w.m_list = w.VL_List;

    TitleBarWatch watch;
    watch.Opened(&w, "main window");
    const std::pair<const char*, const char*> tools[] = {{"M_PopupFile_Properties", "frmProperties"},
                                                         {"M_PopupFile_Stats", "frmStatistics"},
                                                         {"M_ToolsSpecialChars", "frmControl"},
                                                         {"M_PopupFile_Find", "frmFind"}};
    for (const auto& [command, name] : tools) {
      w.MenuItem(command)->trigger();
      QWidget* tool = IsFormLoaded(name);
      QVERIFY2(tool != nullptr && Shown(tool), name);
      watch.Opened(tool, name);
    }
    CaptureScreen(on, qPrintable(Picture(picture, "tool windows left open")));
    // The character table made wide among them, the rest of the test too,
    // by a press that brings it to the front as a user's does.
    QWidget* table = IsFormLoaded("frmControl");
    table->raise();
    table->activateWindow();
    table->findChild<QPushButton*>("comMore")->click();
    QVERIFY(Shown(table));
    QTRY_VERIFY(table->findChild<QWidget*>("fraPrintable")->isVisible());
    watch.Grown(table, "frmControl, more");
    CaptureScreen(on, qPrintable(Picture(picture, "character table made wide")));

    // A modal window, met once shown and closed by `close`.
    const auto modal = [&](ModalAnswerer& answers, const QString& name, const QString& close) {
      answers.Do(name, [&, name](QWidget* window) {
        QVERIFY2(Shown(window), qPrintable(name));
        watch.Opened(window, name);
        CaptureScreen(on, qPrintable(Picture(picture, qPrintable(name))));
        watch.Closed();
      });
      if (close.isEmpty()) {
        answers.Do(name, [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
      } else {
        answers.Press(name, close);
      }
    };
    const auto command = [&](const char* item) { w.MenuItem(item)->trigger(); };

    {  // Find with review: the match viewer, then the results.
      ui.chkPrompt->setChecked(true);
      ModalAnswerer answers;
      modal(answers, "frmMatch", "comDoAll");
      modal(answers, "frmResult", "");
      ui.comStringFind->click();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
      ui.chkPrompt->setChecked(false);
    }
    {  // Replace, then its undo window.
      ModalAnswerer answers;
      answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
      ui.comStringReplace->click();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
      command("M_File_Undo");
      QPointer<QWidget> undo = IsFormLoaded("frmUndo");
      QVERIFY(undo != nullptr && Shown(undo));
      watch.Opened(undo, "frmUndo");
      CaptureScreen(on, qPrintable(Picture(picture, "frmUndo")));
      watch.Closed();
      QMetaObject::invokeMethod(undo, "Unload");
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const struct {
      const char* command;
      const char* window;
      const char* close;
    } dialogs[] = {
        {"M_HelpAbout", "frmSplash", "ComOk"},
        {"M_ToolsDisplayOptions", "frmDisplayOptions", "comDone"},
        {"M_ToolsOptions", "frmOptions", "comDone"},
        {"M_PopupFile_FindIn", "frmFindString", "comCancel"},
        {"M_PopupFile_SaveSel", "frmSave", "comDone"},
        {"M_ToolsDisplayLog", "frmMsgBox", "ComOK"},
        {"M_File_Import_String", "dlgFile", "CancelButton"},
    };
    for (const auto& dialog : dialogs) {
      w.m_list = w.VL_List;
      ModalAnswerer answers;
      modal(answers, dialog.window, dialog.close);
      command(dialog.command);
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    }
    QVERIFY2(watch.problems().isEmpty(), qPrintable(watch.problems().join("\n")));
    for (const auto& [command_name, name] : tools) {
      if (QWidget* tool = IsFormLoaded(name)) delete tool;
    }
  }
};

TENVIK_PROGRAM_TEST_MAIN_ON_SCREENS(ScreenFitTest, kScreens)
#include "screen_fit_test.moc"
