// Error reports: the record's layout in the error log the engine shares,
// the error box, the indicator, and an engine that cannot be bound.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/errors/report_error.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/shown_windows.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::ShownWindows;
using tenvik::testing::TestProgram;

// Registers ErrorTexts as a metatype so it can be a QTest data column in theRecordLayout_data.
Q_DECLARE_METATYPE(ErrorTexts)

namespace {

// A fixed clock value, so a logged record can be compared byte for byte with ProgramLogRecord.
const QDateTime kStamp(QDate(2024, 3, 7), QTime(9, 5, 2));

// Returns only the permission bits of a path, such as 0600, or -1 when stat fails.
int Mode(const QByteArray& path) {
  struct stat st {};
  return ::stat(path.constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

}  // namespace

class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  // Every field keeps its line, whatever a path in it holds, shown as the
  // engine shows its own records in the same file.
  void theRecordLayout_data() {
    QTest::addColumn<ErrorTexts>("texts");
    QTest::addColumn<QByteArray>("fields");
    // The CR and LF inside the message are written as ^M^J. This keeps each field on its own log
    // line.
    QTest::newRow("a message on two lines")
        << ErrorTexts{"two\r\nlines", "Error Displaying Message", "modGeneral", "DisplayMessage"}
        << QByteArray("  message : two^M^Jlines\r\n"
                      "  context : Error Displaying Message\r\n"
                      "  module  : modGeneral\r\n"
                      "  routine : DisplayMessage\r\n");
    // Each control byte becomes a caret pair: LF is ^J, CR is ^M and ESC is ^[. A literal caret or
    // backslash gets a backslash before it, so "d^e" is logged as "d\^e" and "One\" plus LF as
    // "One\\^J".
    QTest::newRow("paths with control bytes in every field")
        << ErrorTexts{"Cannot open /d/a\nb.txt", "/d/c\rd^e", "mod\x1b", "One\\\n"}
        << QByteArray("  message : Cannot open /d/a^Jb.txt\r\n"
                      "  context : /d/c^Md\\^e\r\n"
                      "  module  : mod^[\r\n"
                      "  routine : One\\\\^J\r\n");
  }

  void theRecordLayout() {
    QFETCH(ErrorTexts, texts);
    QFETCH(QByteArray, fields);
    // The stamp line ends in a space and CRLF and is followed by a blank line. The fields come
    // next, and one more CRLF closes the record.
    QCOMPARE(ProgramLogRecord(kStamp, texts),
             QByteArray("07/03/2024 09:05:02 \r\n\r\n") + fields + "\r\n");
  }

  // Whether or not LogDir ends in a slash, the log lands at the same file.
  void recordsAreAppendedAndSeparatedByAnEmptyLine_data() {
    QTest::addColumn<QString>("folderEnd");
    QTest::newRow("log folder without a trailing slash") << "";
    QTest::newRow("log folder with a trailing slash") << "/";
  }

  void recordsAreAppendedAndSeparatedByAnEmptyLine() {
    QFETCH(QString, folderEnd);
    FixtureFolder folder;
    ErrorObject error;
    // Replaces the clock so that both records carry kStamp.
    error.now = [] { return kStamp; };
    error.LogDir = folder.path() + folderEnd;
    error.LogFile = "Error.log";
    error.LogToFileFlag = true;
    // An empty context is logged as "Error !", as the expected first record shows.
    ReportErrorOn(&error, "first", "", "modA", "One", false);
    ReportErrorOn(&error, "second", "ctx", "modB", "Two", false);
    const QByteArray log = folder.Read("Error.log");
    QCOMPARE(log, ProgramLogRecord(kStamp, {"first", "Error !", "modA", "One"}) +
                      ProgramLogRecord(kStamp, {"second", "ctx", "modB", "Two"}));
    // The closing CRLF of one record and the stamp of the next leave an empty line between them.
    QVERIFY(log.contains("routine : One\r\n\r\n07/03/2024"));
    // The log file is created readable and writable by its owner only.
    QCOMPARE(Mode(folder.File("Error.log")), 0600);
    // The texts of the last error stay after it was logged.
    QCOMPARE(error.last().message, QStringLiteral("second"));
    QVERIFY(!error.pending());
  }

  // Every report after a log that could not be written fails the same way;
  // a box for each (one made while the box before it is up included) kept
  // the user from ever reaching the window. The reports themselves go on.
  void aLogThatCannotBeWrittenIsToldOnceASession() {
    FixtureFolder folder;
    // A directory sits where the log file should be, so every write to the log fails.
    QVERIFY(QDir().mkpath(folder.path() + "/Error.log"));
    ErrorObject error;
    error.LogDir = folder.path();
    error.LogFile = "Error.log";
    error.LogToFileFlag = true;
    ShownWindows shown;
    ModalAnswerer answers;
    answers.Press("ErrorObjectFailure", "ComOK");
    // Runs inside the first failure box's event loop, so a second report is made while that box is
    // still up. Only one box may appear in the trace.
    QTimer::singleShot(0, [&] { ReportErrorOn(&error, "while the box is up", "", "modA", "Two", false); });
    ReportErrorOn(&error, "first", "", "modA", "One", false);
    ReportErrorOn(&error, "after the box", "", "modA", "Three", false);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown.Trace(), QStringList{"ErrorObjectFailure: ERROR !"});
    QVERIFY2(shown.all().first().text.startsWith(folder.path() + "/Error.log: Is a directory"),
             qPrintable(shown.all().first().text));
    QCOMPARE(error.last().routine, QStringLiteral("Three"));
    // After the failure, logging to file is switched off for the rest of the session, while
    // reports go on being recorded.
    QVERIFY(!error.LogToFile());
  }

  void withoutLoggingToFileNothingIsWritten() {
    FixtureFolder folder;
    ErrorObject error;
    error.LogDir = folder.path();
    // LogToFileFlag is left unset here, so no log file appears in the folder.
    ReportErrorOn(&error, "quiet", "", "modA", "One", false);
    QVERIFY(!QFile::exists(folder.path() + "/Tenvik_Error.log"));
    QCOMPARE(error.last().context, QStringLiteral("Error !"));
  }

  void aDisplayedReportShowsTheErrorBoxTitledWithItsContext() {
    TestProgram program;
    QWidget indicator;
    // The displayed report must show this widget, which is checked at the end.
    program.app().errors().m_object = &indicator;
    ModalAnswerer answers;
    QString title, text;
    answers.Do("frmMsgBox", [&](QWidget* box) {
      title = box->windowTitle();
      text = box->findChild<QLabel*>("LabMessage")->text();
    });
    answers.Press("frmMsgBox", "ComOK");
    // The last argument asks for the box. The answerer reads the box's title and text, then
    // presses ComOK.
    ReportError("It failed", "", "modGeneral", "GetFullNameByItem", true);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(title, QStringLiteral("Error !"));
    QCOMPARE(text, QStringLiteral("It failed\n\nContext : Error !\nModule  : modGeneral\n"
                                  "Routine : GetFullNameByItem\n"));
    QVERIFY(!indicator.isHidden());
  }

  void theProgramAndTheEngineShareThePerUserErrorLog() {
    TestProgram program;
    TestProgram::RemoveErrorLog();
    ReportError("program record", "", "modMain", "Main", false);
    // A list id the engine rejects makes FindFiles return -1 and write the engine's own record to
    // the same log. That record spells its routine label with two spaces.
    QCOMPARE(program.engine().FindFiles(ListId(11), "0/tmp/*", ColumnFlags{}), -1);
    const QByteArray log = TestProgram::ErrorLogText();
    QVERIFY(log.contains("  message : program record\r\n"));
    QVERIFY(log.contains("  routine  : FindFiles\r\n"));
    // The log lies in the per-user data folder. The log is owner-only (0600), and the folder is
    // 0700.
    QVERIFY(ErrorLogPath().endsWith("/Mervo Software/Tenvik130/Error.log"));
    QCOMPARE(Mode(ErrorLogPath()), 0600);
    QCOMPARE(Mode(QFile::encodeName(DataFolder())), 0700);
  }

  void anEngineThatCannotBeBoundIsReportedByTheCallingRoutine() {
    // Clears the shared log so only this test's records are found.
    TestProgram::RemoveErrorLog();
    {
      // The folder does not exist, so the engine library cannot be loaded and StartEngine fails,
      // logging under Form_Load.
      Application application("/nonexistent-folder");
      application.errors().LogDir = DataFolder();
      application.errors().LogFile = "Error.log";
      application.errors().LogToFileFlag = true;
      QVERIFY(!application.StartEngine());
      // The call goes through an engine that was never bound. Trapped names the routine
      // RefreshCounts, and that name must show in the log while the count comes back as -1.
      const int32_t count = Trapped({"frmMain", "RefreshCounts"}, -1, [&] {
        return application.engine().GetCount(ScanList);
      });
      QCOMPARE(count, -1);
    }
    // The log is read after the application has been destroyed.
    const QByteArray log = TestProgram::ErrorLogText();
    QVERIFY2(log.contains("  message : The engine library /nonexistent-folder/libTenvik130.so "
                          "could not be loaded: cannot open shared object file: "
                          "No such file or directory\r\n"),
             log.constData());
    QVERIFY(log.contains("  routine : Form_Load\r\n"));
    QVERIFY(log.contains("  routine : RefreshCounts\r\n"));
  }

  void beforeTheApplicationExistsAReportLogsNothingToFile() {
    TestProgram::RemoveErrorLog();
    // No Application exists yet, so the report has no log folder and writes nothing to file.
    QCOMPARE(Application::Instance(), nullptr);
    ReportError("too early", "", "modMain", "Main", false);
    QVERIFY(TestProgram::ErrorLogText().isEmpty());
  }
};

TENVIK_PROGRAM_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
