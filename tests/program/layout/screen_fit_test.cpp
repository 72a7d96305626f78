// The windows on screens of every size a user may have: each opens with its
// whole frame inside the screen's available area, and one designed larger
// than the screen can be made as small as the screen; the tool windows do
// not cover each other. Offscreen the screens lie side by side; 960x540 is
// 1920x1080 at a scale factor of 2. A frame is met two ways: reported by
// the platform (offscreen with frames on; X11 once the window manager has
// framed the window), or not reported (offscreen with frames off, as
// TENVIK_TEST_FRAMES=off runs it; X11 before the window manager has framed
// the window), where each window must leave room for the desktop's usual
// frame. Under a real window manager (scripts/window_frames.sh) the rows of
// the screen's own size run there and their frames are the manager's.
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

#include "dialogs/character_table_window.h"
#include "dialogs/properties_window.h"
#include "dialogs/statistics_window.h"
#include "main_window/main_window.h"
#include "review/results_window.h"
#include "review/undo_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/settings/settings.h"
#include "services/windows/window_frame.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/program_test_main.h"
#include "support/review_test_owner.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QList<QRect> kScreens = {QRect(0, 0, 1024, 768), QRect(1024, 0, 1366, 768),
                               QRect(2390, 0, 960, 540), QRect(3350, 0, 1920, 1080)};

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QString SizeName(const QSize& size) {
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Offscreen, the screen of that name; else the primary screen when it has
// that size.
QScreen* ScreenNamed(const QString& name) {
  if (!Offscreen()) {
    QScreen* primary = QGuiApplication::primaryScreen();
    return SizeName(primary->geometry().size()) == name ? primary : nullptr;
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

// The window with its frame: as the platform reports it, or, where it
// reports none, the desktop's usual frame around its client area (a window
// manager frames a placed window there).
QRect OuterFrameOf(const QWidget* window) {
  if (PlatformFramed(window)) return PlatformFrame(window);
  return window->geometry().marginsAdded(UsualFrame());
}

QMargins FrameOf(const QWidget* window) {
  const QRect outer = OuterFrameOf(window);
  const QRect client = window->geometry();
  return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
          outer.bottom() - client.bottom()};
}

// Shown as a person sees it: exposed and, under a window manager, framed.
bool Shown(QWidget* window) {
  if (!QTest::qWaitForWindowExposed(window)) return false;
  if (!Offscreen() && !QTest::qWaitFor([&] { return PlatformFramed(window); }, 5000)) return false;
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
    QTRY_VERIFY_WITH_TIMEOUT(OuterFrameOf(&main.window) == opened, 5000);
    QVERIFY2(on->availableGeometry().contains(OuterFrameOf(&main.window)),
             qPrintable(Describe(OuterFrameOf(&main.window))));
  }

  // Properties, statistics and the character table open beside the main
  // window; where there is no room beside it, they do not cover each other.
  // At 960x540 the character table is as tall as the screen and, with the
  // usual frame, no room is left for it beside the other two.
  void toolWindowsDoNotCoverEachOther_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("withTable");
    for (const QRect& screen : kScreens) {
      const QString name = SizeName(screen.size());
      QTest::newRow(qPrintable(name)) << name << (screen.height() > 540);
    }
  }

  void toolWindowsDoNotCoverEachOther() {
    QFETCH(QString, screen);
    QFETCH(bool, withTable);
    QScreen* on = ScreenNamed(screen);
    if (on == nullptr) QSKIP("not this screen's size");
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
};

TENVIK_PROGRAM_TEST_MAIN_ON_SCREENS(ScreenFitTest, kScreens)
#include "screen_fit_test.moc"
