// Where the keyboard ends as each window and box of the program closes,
// under a real window manager (scripts/with_window_manager.sh: openbox,
// or icewm or fluxbox by WINDOW_MANAGER): the results, the review of a
// file's matches, the undo window, a notice and a question. Each is shown
// while the user is at the program or while the user works in another
// program, who then comes back to it by Alt+Tab or by a click; it is
// closed by each of its ways (Esc, its button, the window manager's
// Alt+F4); then the user stays, or goes to the other program at once, by
// a click or by Alt+Tab. The keyboard ends where the user went, every
// time, and stays there; staying, the program holds active the window
// that has it, so its keys reach its controls.
//
// The rows: for each window, every way it comes with every way on, the way
// it closes laid over them so that each pair of the three is met (a Latin
// square). What must come is waited for as long as a
// loaded machine needs; what must not come is looked for once the moment
// it would have come has passed.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "main_window/main_window.h"
#include "support/desktop_user.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// What must not come would have come by then: the program counts the user
// away after 500 ms, refuses the keyboard for 500 ms after a quiet show and
// settles a closing within 600 ms; Qt tells a loss of the keyboard 400 ms
// late.
constexpr int kSettlesMs = 1500;

// Where the other program shows: below the main window, which the test
// places at the screen's top left (1024x768).
const QRect kOtherPlace(0, 680, 300, 80);

enum class Shown { kResults, kReview, kUndo, kNotice, kQuestion };
// Shown while the user is at the program, or while away, the user then
// coming back by Alt+Tab or by a click on its title bar.
enum class Coming { kHere, kBackByAltTab, kBackByClick };
enum class Closing { kEsc, kButton, kAltF4 };
// Then the user stays, or goes to the other program at once.
enum class Then { kStay, kClickAway, kAltTabAway };

struct Way {
  Shown shown;
  const char* name;        // the window's objectName
  const char* title;       // as the row names it
  const char* button;      // the button that closes it; none: it has none
  bool esc = true;         // Esc closes it
};

const Way kWays[] = {
    {Shown::kResults, "frmResult", "results", nullptr},
    // Its one file decided ("Continue"), the run ends in its results.
    {Shown::kReview, "frmMatch", "review", "comDoFile", false},
    {Shown::kUndo, "frmUndo", "undo window", "comDone"},
    {Shown::kNotice, "frmMsgBox", "notice \"No Errors\"", "ComOK"},
    {Shown::kQuestion, "frmMsgBox", "question \"Undo feature is disabled\"", "ComNo"},
};

const Way& WayOf(Shown shown) {
  for (const Way& way : kWays) {
    if (way.shown == shown) return way;
  }
  return kWays[0];
}

const char* Said(Coming coming) {
  switch (coming) {
    case Coming::kHere: return "shown while here";
    case Coming::kBackByAltTab: return "shown while away, back by Alt+Tab";
    case Coming::kBackByClick: return "shown while away, back by a click";
  }
  return "";
}

const char* Said(Closing closing) {
  switch (closing) {
    case Closing::kEsc: return "closed by Esc";
    case Closing::kButton: return "closed by its button";
    case Closing::kAltF4: return "closed by Alt+F4";
  }
  return "";
}

const char* Said(Then then) {
  switch (then) {
    case Then::kStay: return "the user stays";
    case Then::kClickAway: return "a click into another program at once";
    case Then::kAltTabAway: return "Alt+Tab to another program at once";
  }
  return "";
}

// The rows of one window: each way it comes with each way on, the way it
// closes turning over them, so that every pair of the three is met.
void AddRows(Shown shown) {
  QTest::addColumn<int>("coming");
  QTest::addColumn<int>("closing");
  QTest::addColumn<int>("then");
  const Way& way = WayOf(shown);
  QList<Closing> closings;
  if (way.esc) closings << Closing::kEsc;
  if (way.button != nullptr) closings << Closing::kButton;
  closings << Closing::kAltF4;
  const Coming comings[] = {Coming::kHere, Coming::kBackByAltTab, Coming::kBackByClick};
  const Then thens[] = {Then::kStay, Then::kClickAway, Then::kAltTabAway};
  for (int k = 0; k < 3; ++k) {
    for (int t = 0; t < 3; ++t) {
      const Closing closing = closings[(k + t) % closings.size()];
      QTest::addRow("%s, %s, %s, then %s", way.title, Said(comings[k]), Said(closing), Said(thens[t]))
          << static_cast<int>(comings[k]) << static_cast<int>(closing) << static_cast<int>(thens[t]);
    }
  }
}

QString Named(WId window, WId main, WId other) {
  if (window == main) return QStringLiteral("the main window");
  if (window == other) return QStringLiteral("the other program");
  if (window == 0) return QStringLiteral("no window");
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->internalWinId() == window) return top->objectName();
  }
  return QStringLiteral("window %1").arg(window);
}

}  // namespace

class FocusMovesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      QSKIP("needs X11 with a window manager: ctest runs it through scripts/with_window_manager.sh");
    }
    QVERIFY2(other_.Start(), "the other program did not start");
    MoveTo(other_.window(), kOtherPlace.topLeft());
  }

  void init() { TestProgram::RemoveErrorLog(); }

  void aroundTheResults_data() { AddRows(Shown::kResults); }
  void aroundTheResults() { Walk(Shown::kResults); }
  void aroundTheReview_data() { AddRows(Shown::kReview); }
  void aroundTheReview() { Walk(Shown::kReview); }
  void aroundTheUndoWindow_data() { AddRows(Shown::kUndo); }
  void aroundTheUndoWindow() { Walk(Shown::kUndo); }
  void aroundANotice_data() { AddRows(Shown::kNotice); }
  void aroundANotice() { Walk(Shown::kNotice); }
  void aroundAQuestion_data() { AddRows(Shown::kQuestion); }
  void aroundAQuestion() { Walk(Shown::kQuestion); }

 private:
  void Walk(Shown shown) {
    QFETCH(int, coming);
    QFETCH(int, closing);
    QFETCH(int, then);
    failure_.clear();
    coming_ = static_cast<Coming>(coming);
    closing_ = static_cast<Closing>(closing);
    then_ = static_cast<Then>(then);
    const Way& way = WayOf(shown);

    FixtureFolder folder;
    folder.Write("a.txt", "alpha beta\n");
    MainWindowFixture w;
    main_ = w->winId();
    QVERIFY2(WaitFor([this] { return KeyboardWindow() == main_; }),
             "the window manager never gave the main window the keyboard");
    SetUpARun(w.window(), folder.path(), "alpha", "omega");
    // The other program shows below it, where the user can click it.
    w->move(0, 0);
    QVERIFY(WaitFor([&] { return w->frameGeometry().topLeft() == QPoint(0, 0); }));
    QVERIFY2(!w->frameGeometry().intersects(kOtherPlace), "the main window covers the other program");
    ModalAnswerer answers(kComesMs * 3);
    if (shown == Shown::kUndo) {
      // A replace whose safe copies the undo window lists.
      answers.Do("frmResult", [](QWidget* results) { static_cast<QDialog*>(results)->reject(); });
      w->ui.comStringReplace->click();
      QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    }
    if (shown == Shown::kReview) w->ui.chkPrompt->setChecked(true);
    if (shown == Shown::kQuestion) w->MenuItem("M_File_UndoEnable")->trigger();  // Undo off

    // The user was in the other program before (where Alt+Tab goes back
    // to), and is there now, or back at the program.
    SwitchTo(other_.window());
    QVERIFY2(WaitFor([this] { return KeyboardWindow() == other_.window(); }), "the user never reached the other program");
    if (coming_ == Coming::kHere) {
      SwitchTo(main_);
      QVERIFY2(WaitFor([&] { return KeyboardWindow() == main_ && QApplication::activeWindow() == &w.window(); }),
               "the user never came back to the main window");
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() == nullptr, kComesMs);
      QTest::qWait(kSettlesMs);  // the user has been there a while
    }

    // The window shows; the user meets it, and closes it.
    QPointer<QWidget> met;
    auto meet_and_close = [&](QWidget* window) {
      met = window;
      MeetAndClose(window, way);
    };
    // Where the keyboard ends, once the window closed and the user went on.
    QString failure;
    auto go_on = [&](QWidget* expected) {
      GoOn();
      failure = See(expected);
    };
    switch (shown) {
      case Shown::kResults:
        answers.Do(way.name, meet_and_close);
        w->ui.comStringFind->click();
        QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
        go_on(&w.window());
        break;
      case Shown::kReview:
        // The user goes on as soon as the review closed, while the run
        // ends: in its results (all of them, or those before the review
        // was closed), the window the user stays in.
        answers.Do(way.name, [&](QWidget* review) {
          meet_and_close(review);
          if (!WaitFor([&] { return met == nullptr || !met->isVisible(); })) {
            failure_ += " the review did not close";
            return;
          }
          GoOn();
        });
        answers.Do("frmResult", [&](QWidget* results) {
          failure = See(results);
          static_cast<QDialog*>(results)->reject();
        });
        w->ui.comStringReplace->click();
        QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
        break;
      case Shown::kUndo: {
        w->MenuItem("M_File_Undo")->trigger();
        QWidget* undo = ModalAnswerer::VisibleWindow(way.name);
        QVERIFY2(undo != nullptr, "the undo window did not show");
        meet_and_close(undo);
        QVERIFY2(WaitFor([&] { return met == nullptr || !met->isVisible(); }), "the undo window did not close");
        go_on(&w.window());
        break;
      }
      case Shown::kNotice:
        answers.Do(way.name, meet_and_close);
        w->MenuItem("M_ToolsDisplayLog")->trigger();
        QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
        go_on(&w.window());
        break;
      case Shown::kQuestion:
        answers.Do(way.name, meet_and_close);
        w->ui.comStringReplace->click();
        QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
        QCOMPARE(folder.Read("a.txt"), QByteArray("alpha beta\n"));  // not answered Yes
        go_on(&w.window());
        break;
    }
    QVERIFY2(failure_.isEmpty(), qPrintable(failure_));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  // Inside the window's own loop: where it came while away it left the
  // keyboard where it was; the user comes to it, and closes it.
  void MeetAndClose(QWidget* window, const Way& way) {
    const WId id = window->winId();
    if (coming_ != Coming::kHere) {
      // It takes the keyboard again once the activation Qt asked for as
      // it mapped it has passed.
      WaitFor([window, id] {
        return window->windowHandle() != nullptr &&
               !(window->windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus) && TakesTheKeyboard(id);
      });
      if (KeyboardWindow() != other_.window()) {
        failure_ = "shown while away, it took the keyboard: " + Named(KeyboardWindow(), main_, other_.window());
      }
      if (coming_ == Coming::kBackByAltTab) {
        Keys("alt+Tab");
      } else {
        ClickInto(id, {window->width() / 2, -8});  // its title bar
      }
    }
    if (!WaitFor([&] { return KeyboardWindow() == id && QApplication::activeWindow() == window; })) {
      failure_ += QStringLiteral(" it never had the keyboard: %1 had it, Qt held %2 active")
                      .arg(Named(KeyboardWindow(), main_, other_.window()),
                           QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none");
      static_cast<QWidget*>(window)->close();
      return;
    }
    switch (closing_) {
      case Closing::kEsc: Keys("Escape"); break;
      case Closing::kAltF4: Keys("alt+F4"); break;
      case Closing::kButton: {
        const auto* button = window->findChild<QPushButton*>(way.button);
        ClickInto(id, button->mapTo(window, button->rect().center()));
        break;
      }
    }
  }

  // Right after the window closed: the user stays, or goes on.
  void GoOn() {
    switch (then_) {
      case Then::kStay: break;
      case Then::kClickAway: ClickInto(other_.window(), {20, 20}); break;
      case Then::kAltTabAway: Keys("alt+Tab"); break;
    }
  }

  // The keyboard ends where the user went (or, staying, in `here`, which
  // Qt holds active), and stays there. Answers what went wrong; empty:
  // nothing.
  QString See(QWidget* here) {
    const WId other = other_.window();
    const WId expected = then_ == Then::kStay ? here->winId() : other;
    auto where = [&] {
      return QStringLiteral("%1 has the keyboard, Qt holds %2 active, focus window %3")
          .arg(Named(KeyboardWindow(), main_, other),
               QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none",
               QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName() : "none");
    };
    // The desktop may still move the keyboard through the program's
    // windows on its way (a window manager that handles the close late),
    // and Qt tells each move 100 ms late: once it is where the user went,
    // it stays there, and Qt agrees once it has been told.
    auto there = [&] { return KeyboardWindow() == expected; };
    auto qt_agrees = [&] {
      return then_ == Then::kStay ? QApplication::activeWindow() == here : QApplication::activeWindow() == nullptr;
    };
    if (!WaitFor(there)) return "the keyboard never came where the user went: " + where();
    if (!StaysSo(there, kSettlesMs)) return "the keyboard did not stay where the user went: " + where();
    if (!StaysSo([&] { return there() && qt_agrees(); }, kSettlesMs / 3)) {
      return "the program holds another window active than the one with the keyboard: " + where();
    }
    return {};
  }

  AnotherProgram other_;
  WId main_ = 0;
  Coming coming_ = Coming::kHere;
  Closing closing_ = Closing::kEsc;
  Then then_ = Then::kStay;
  QString failure_;
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(FocusMovesTest)
#include "focus_moves_test.moc"
