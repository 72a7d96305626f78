// A screen reader that asks everything: each window and box the program
// shows, and each chooser it opens, has every node of its accessible tree
// asked as a reader's walk asks it (support/reader_walk.h), then is closed
// by each of its ways, again and again in one run. ctest runs it on X11
// with the accessibility bus, where Qt's accessibility is active as under
// a reader, and a window manager (openbox), which closes a window on
// Alt+F4. A crash, a sanitizer's report (make asan) or a warning of Qt's
// of an accessible index it could not answer for fails the row.
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QProcess>
#include <QTest>

#include "services/file_dialog/show_dialog.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/name_box_keys.h"
#include "support/program_test_main.h"
#include "support/reader_listener.h"
#include "support/reader_walk.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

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

bool UnderAWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

Q_DECLARE_METATYPE(Close)

class ReaderWalkTest : public QObject {
  Q_OBJECT

  QMainWindow owner_;
  int nodes_asked_ = 0;

 private slots:
  void initTestCase() {
    if (const QString why = WhyNoReaderListens(); !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
             "accessibility never became active on the bus");
    owner_.setGeometry(100, 80, 900, 700);
    owner_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner_));
  }

  void cleanupTestCase() { qInfo("nodes asked in all: %d", nodes_asked_); }

  void aChooserAskedEverythingCloses_data() {
    QTest::addColumn<Close>("close");
    for (Close close : {Close::kEsc, Close::kOwnButton, Close::kFullNameAndReturn, Close::kAltF4}) {
      QTest::newRow(qPrintable(NameOf(close))) << close;
    }
  }

  void aChooserAskedEverythingCloses() {
    QFETCH(Close, close);
    if (close == Close::kAltF4 && !UnderAWindowManager()) QSKIP("Alt+F4 needs a window manager");
    FixtureFolder folder;
    folder.Write("a.rsl", "alpha\tomega\r\n");
    folder.Write("b.txt", "beta\n");
    folder.Write("sub/c.rsl", "gamma\tdelta\r\n");
    const ReaderWarnings warnings;
    for (int round = 0; round < 3; ++round) {
      int asked = 0;
      ModalAnswerer answers(30000);
      answers.Do(kDialog, [&](QWidget* dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        asked = AskEveryNode(dialog);
        switch (close) {
          case Close::kEsc: PressInDialog(dialog, Qt::Key_Escape); break;
          case Close::kOwnButton: break;
          case Close::kFullNameAndReturn:
            TypeIntoNameBox(dialog, folder.path() + QStringLiteral("/a.rsl"));
            PressInDialog(dialog, Qt::Key_Return);
            break;
          case Close::kAltF4: QVERIFY(PressAltF4(dialog)); break;
        }
      });
      if (close == Close::kOwnButton) answers.Press(kDialog, QStringLiteral("CancelButton"));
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
      QVERIFY2(asked > 0, "nothing was asked");
      nodes_asked_ += asked;
      QTest::qWait(50);  // what closing left to do runs
    }
    QVERIFY2(warnings.Heard().isEmpty(), qPrintable(warnings.Heard().join(QLatin1Char('\n'))));
  }
};

TENVIK_PROGRAM_TEST_MAIN_AS_STARTED(ReaderWalkTest)
#include "reader_walk_test.moc"
