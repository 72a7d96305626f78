// The program's start: the font check and its messages, the message that
// names an engine library that cannot be used and why, and one instance per
// user between two real processes, also over a socket left behind by a
// killed instance.
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QLocalSocket>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "app/font_check.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "services/engine/engine.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using tenvik::testing::ModalAnswerer;

namespace {

// The installed fonts of a test: what each name resolves to.
FontResolver Fonts(std::map<QString, QString> resolved) {
  return [resolved](const QString& name) {
    const auto found = resolved.find(name);
    return found != resolved.end() ? found->second : QStringLiteral("DejaVu Sans");
  };
}

QString ProgramPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Tenvik130"); }

// A socket file that nobody listens on, as a killed instance leaves it.
bool LeaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  if (fd < 0 || bytes.size() >= int(sizeof address.sun_path)) return false;
  std::copy(bytes.begin(), bytes.end(), address.sun_path);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the file stays
  return bound && QFileInfo::exists(path);
}

bool Answers(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  return socket.waitForConnected(200);
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void fontsCountWhenResolvedToThemselvesOrTheirMetricTwin_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("resolvedTo");
    QTest::addColumn<bool>("present");
    QTest::newRow("Arial itself") << "Arial" << "Arial" << true;
    QTest::newRow("Arial as Liberation Sans") << "Arial" << "Liberation Sans" << true;
    QTest::newRow("Arial as Arimo") << "Arial" << "Arimo" << true;
    QTest::newRow("Arial as another sans") << "Arial" << "DejaVu Sans" << false;
    QTest::newRow("a name that differs in case") << "Arial" << "ARIAL" << false;
    QTest::newRow("Courier New as Liberation Mono") << "Courier New" << "Liberation Mono" << true;
    QTest::newRow("Courier New as Liberation Sans") << "Courier New" << "Liberation Sans" << false;
    QTest::newRow("the dialog font is the desktop's") << "MS Sans Serif" << "DejaVu Sans" << true;
  }

  void fontsCountWhenResolvedToThemselvesOrTheirMetricTwin() {
    QFETCH(QString, font);
    QFETCH(QString, resolvedTo);
    QFETCH(bool, present);
    QCOMPARE(IsFontPresent(font, Fonts({{font, resolvedTo}})), present);
  }

  void theFontsOfThisMachineResolveThroughFontconfig() {
    QCOMPARE(FontconfigFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    for (const QString& font : RequiredFonts()) QVERIFY2(IsFontPresent(font), qPrintable(font));
  }

  void eachMissingFontIsShownInTurnAndTheStartGoesOn() {
    QStringList titles;
    QString first_text;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      titles << box->windowTitle();
      first_text = box->findChild<QLabel*>("LabMessage")->text();
    });
    answers.Press("frmMsgBox", "ComOK");
    answers.Do("frmMsgBox", [&](QWidget* box) { titles << box->windowTitle(); });
    answers.Press("frmMsgBox", "ComOK");
    CheckFonts(Fonts({{"Arial", "DejaVu Sans"}, {"Courier New", "DejaVu Sans Mono"}}));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(titles, (QStringList{"'Arial' Font not available", "'Courier New' Font not available"}));
    QCOMPARE(first_text, QStringLiteral("The 'Arial' Font could not be found on your system !\n\n"
                                        "Mervo Find and Replace might not display Text and Labels correctly\n"
                                        "if this font is not installed"));
  }

  // The message names the file the program looked for and gives the
  // loader's reason for that file, never a name the loader was asked for
  // on a guess.
  void anEngineLibraryThatCannotBeUsedIsNamedWithItsReason_data() {
    QTest::addColumn<QString>("inPlace");  // what lies where the library belongs
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing") << "" << "could not be loaded"
                             << "cannot open shared object file: No such file or directory";
    QTest::newRow("a text file") << "text" << "could not be loaded" << "invalid ELF header";
    QTest::newRow("a folder") << "folder" << "could not be loaded"
                              << "cannot read file data: Is a directory";
    QTest::newRow("another library") << "QtCore" << "could not be used" << "it has no export table";
  }

  void anEngineLibraryThatCannotBeUsedIsNamedWithItsReason() {
    QFETCH(QString, inPlace);
    QFETCH(QString, headline);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString library = folder.path() + QStringLiteral("/libTenvik130.so");
    if (inPlace == "text") {
      QFile file(library);
      // Longer than an ELF header, so the loader reads it as one.
      QVERIFY(file.open(QIODevice::WriteOnly) &&
              file.write(QByteArray("This is a text file, not a library.\n").repeated(4)) > 0);
    } else if (inPlace == "folder") {
      QVERIFY(QDir().mkdir(library));
    } else if (inPlace == "QtCore") {
      // A link to the QtCore this test runs on: the loader hands back the
      // library already loaded instead of a second copy.
      Dl_info loaded{};
      QVERIFY(dladdr(reinterpret_cast<void*>(&qVersion), &loaded) != 0);
      QVERIFY(QFile::link(QFile::decodeName(loaded.dli_fname), library));
    }
    Engine engine(folder.path());
    QString text;
    ModalAnswerer answers;
    answers.Do("frmMsgBox", [&](QWidget* box) { text = box->findChild<QLabel*>("LabMessage")->text(); });
    answers.Press("frmMsgBox", "ComOK");
    QVERIFY(!EngineBound(engine));
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(text, QStringLiteral("The engine library ") + library + " " + headline + ":\n" +
                       reason + "\n\nThe program cannot run without its engine library.");
  }

  void aSecondStartBringsTheFirstToTheFrontAndEnds() {
    SingleInstance first;
    QCOMPARE(first.ClaimOrHandOver(), SingleInstance::Claim::First);
    QMainWindow window;
    window.showMinimized();
    first.SetWindow(&window);
    QSignalSpy activated(&first, &SingleInstance::activated);

    QProcess second;
    second.start(ProgramPath(), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(activated.wait(5000) || activated.size() == 1);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
  }

  // A runtime folder (or, without one, a temporary folder) whose path
  // leaves no room for the socket's name in a local socket address (108
  // bytes): the instance listens where there is room, and a later start
  // finds it there.
  void oneInstanceAlsoWhereTheUsersFoldersHaveLongPaths_data() {
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("a long runtime folder") << true;
    QTest::newRow("no runtime folder, a long temporary folder") << false;
  }

  void oneInstanceAlsoWhereTheUsersFoldersHaveLongPaths() {
    QFETCH(bool, runtimeFolder);
    QTemporaryDir root;
    const QString deep =
        root.path() + "/" + QString(60, QLatin1Char('r')) + "/" + QString(60, QLatin1Char('s'));
    QVERIFY(QDir().mkpath(deep));
    const QByteArray runtime_before = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary_before = qgetenv("TMPDIR");
    if (runtimeFolder) {
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    } else {
      qunsetenv("XDG_RUNTIME_DIR");
      qputenv("TMPDIR", QFile::encodeName(deep));
    }
    const QString name = SingleInstance::DefaultName();
    SingleInstance first;
    const SingleInstance::Claim claim = first.ClaimOrHandOver();
    SingleInstance second;
    const SingleInstance::Claim later = second.ClaimOrHandOver();
    qputenv("XDG_RUNTIME_DIR", runtime_before);
    qputenv("TMPDIR", temporary_before);
    if (temporary_before.isNull()) qunsetenv("TMPDIR");
    QVERIFY2(QFile::encodeName(name).size() < int(sizeof(sockaddr_un::sun_path)), qPrintable(name));
    QCOMPARE(claim, SingleInstance::Claim::First);
    QCOMPARE(later, SingleInstance::Claim::HandedOver);
  }

  void aSocketLeftByAKilledInstanceIsTakenOver() {
    const QString name = SingleInstance::DefaultName();
    QVERIFY(LeaveStaleSocket(name));
    QVERIFY(!Answers(name));

    QProcess first;
    first.start(ProgramPath(), {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Answers(name), 20000);
    QCOMPARE(first.state(), QProcess::Running);

    QProcess second;
    second.start(ProgramPath(), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();  // leaves its socket behind again
    QVERIFY(first.waitForFinished(5000));
    SingleInstance next;
    QCOMPARE(next.ClaimOrHandOver(), SingleInstance::Claim::First);
  }
};

TENVIK_PROGRAM_TEST_MAIN(StartupTest)
#include "startup_test.moc"
