// The windows on screens of every size a user may have: each opens with its
// whole frame inside the screen's available area, and one designed larger
// than the screen can be made as small as the screen. The screens lie side
// by side (offscreen, frames on); 960x540 is 1920x1080 at a scale factor
// of 2.
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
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
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/program_test_main.h"
#include "support/review_test_owner.h"
#include "support/test_program.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QList<QRect> kScreens = {QRect(0, 0, 1024, 768), QRect(1024, 0, 1366, 768),
                               QRect(2390, 0, 960, 540), QRect(3350, 0, 1920, 1080)};

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) return screen;
  }
  return nullptr;
}

QString Describe(const QRect& r) {
  return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QMargins MarginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// A window standing for the main window, where the program opens it on `screen`.
struct Owner {
  QMainWindow window;
  explicit Owner(QScreen* screen) {
    window.setObjectName(QStringLiteral("frmMain"));
    const QRect area = screen->availableGeometry();
    const QSize size(840, 680);
    window.setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size)
                           .intersected(area.marginsRemoved(QMargins(2, 30, 2, 2))));
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }
};

// Opens a window on `screen`, checks it, and closes it again.
using Opener = std::function<void(QScreen*, const std::function<void(QWidget*)>&)>;

void MainWindowOn(QScreen* screen, const std::function<void(QWidget*)>& check) {
  MainWindowFixture::ClearSettings();
  SetRegistryValue(setting::kHide, "1");
  Application app;
  MainWindow window(app);
  window.setScreen(screen);
  window.Load();
  window.show();
  check(&window);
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

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::screens().size(), kScreens.size()); }

  // Whole inside the available area; a window larger than the screen can be
  // made to fit it (the character table, of fixed size, scrolls its table).
  void everyWindowOpensInsideTheScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("window");
    for (const QRect& screen : kScreens) {
      const QString name = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
      for (int i = 0; i < int(std::size(kWindows)); ++i) {
        QTest::newRow(qPrintable(name + ", " + kWindows[i].name)) << name << i;
      }
    }
  }

  void everyWindowOpensInsideTheScreen() {
    QFETCH(QString, screen);
    QFETCH(int, window);
    QScreen* on = ScreenNamed(screen);
    QVERIFY(on != nullptr);
    kWindows[window].open(on, [&](QWidget* opened) {
      QVERIFY(opened != nullptr);
      QVERIFY(QTest::qWaitForWindowExposed(opened));
      QCoreApplication::processEvents();
      const QRect area = on->availableGeometry();
      const QMargins frame = MarginsOf(opened);
      QVERIFY2(area.contains(opened->frameGeometry()),
               qPrintable(Describe(opened->frameGeometry()) + " outside " + Describe(area)));
      const QSize least_outer = opened->minimumSize().grownBy(frame);
      QVERIFY2(least_outer.width() <= area.width() && least_outer.height() <= area.height(),
               qPrintable(QStringLiteral("least size %1x%2")
                              .arg(opened->minimumWidth())
                              .arg(opened->minimumHeight())));
      // As small as the screen allows, it stays so (the resizer does not
      // enlarge it back).
      const QSize least = opened->size().boundedTo(area.size().shrunkBy(frame));
      opened->resize(least);
      QTest::qWait(50);
      QCOMPARE(opened->size(), least);
    });
  }

  // The statistics and the character table open beside the main window;
  // where there is no room beside it, they do not cover each other (on
  // every screen the character table fits).
  void toolWindowsDoNotCoverEachOther_data() {
    QTest::addColumn<QString>("screen");
    for (const char* screen : {"1024x768", "1366x768", "1920x1080"}) {
      QTest::newRow(screen) << screen;
    }
  }

  void toolWindowsDoNotCoverEachOther() {
    QFETCH(QString, screen);
    QScreen* on = ScreenNamed(screen);
    QVERIFY(on != nullptr);
    Owner owner(on);
    std::unique_ptr<StatisticsWindow> statistics(
        StatisticsWindow::Display(&owner.window, "/home/user/counted.txt", 26, 5, 2));
    QVERIFY(QTest::qWaitForWindowExposed(statistics.get()));
    std::unique_ptr<CharacterTableWindow> table(CharacterTableWindow::Display(&owner.window));
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QRect area = on->availableGeometry();
    QVERIFY2(area.contains(statistics->frameGeometry()),
             qPrintable(Describe(statistics->frameGeometry())));
    QVERIFY2(area.contains(table->frameGeometry()), qPrintable(Describe(table->frameGeometry())));
    QVERIFY2(!table->frameGeometry().intersects(statistics->frameGeometry()),
             qPrintable(Describe(table->frameGeometry()) + " covers " +
                        Describe(statistics->frameGeometry())));
  }
};

TENVIK_PROGRAM_TEST_MAIN_ON_SCREENS(ScreenFitTest, kScreens)
#include "screen_fit_test.moc"
