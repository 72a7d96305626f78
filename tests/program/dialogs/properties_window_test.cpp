// frmProperties: the details of fixture files (sizes as 64-bit texts,
// times, attributes), a file gone since it was listed, the attribute
// changes read back from the file (read-only through the owner's write
// bit, archive and encryption refused with their messages, compression
// where the file system keeps the flag), the ">>" labels, one window that
// follows the list, Esc, and the owner gate's lock.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/vfs.h>

#include "dialogs/properties_window.h"
#include "services/files/file_utility.h"
#include "services/windows/owner_gate.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

// This value is compared with statfs's f_type to recognise a tmpfs mount at /dev/shm. The
// compression test below needs a file system that keeps no compression flag.
constexpr unsigned kTmpfsMagic = 0x01021994;

QString Field(QWidget* window, const char* name) {
  // A misspelt name finds no child, and dereferencing the null result crashes the test. Names must
  // therefore match the form's object names.
  return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

QCheckBox* Box(QWidget* window, const char* name) {
  return window->findChild<QCheckBox*>(QString::fromLatin1(name));
}

mode_t ModeOf(const QByteArray& path) {
  // The result of stat is not checked. A missing path yields 0 from the zeroed struct.
  struct stat st {};
  ::stat(path.constData(), &st);
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  // For example, a regular file left at 0644 gives 0644.
  return st.st_mode & 07777;
}

PropertiesWindow* Loaded() {
  // Returns null when no frmProperties is loaded, or when the loaded form is not a
  // PropertiesWindow.
  return qobject_cast<PropertiesWindow*>(IsFormLoaded("frmProperties"));
}

// Ticks or clears a box as the user does and reads the message box that
// the change shows, if any.
struct Answered {
  QString text;
  QString title;
};
// The message box opens modally during the click, so its answers must be queued before
// box->click(). while_shown runs while the box is up. If no message appears, a warning is logged
// and both fields stay empty, so the caller's text checks then fail.
Answered ClickExpectingMessage(QCheckBox* box, std::function<void()> while_shown = {}) {
  ModalAnswerer answers;
  Answered seen;
  answers.Do("frmMsgBox", [&](QWidget* message) {
    seen.text = message->findChild<QLabel*>("LabMessage")->text();
    seen.title = message->windowTitle();
    if (while_shown) while_shown();
  });
  answers.Press("frmMsgBox", "ComOK");
  box->click();
  if (!answers.Done()) qWarning("%s", qPrintable(answers.Failure()));
  return seen;
}

}  // namespace

class PropertiesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Clearing the log means the log checks below see only entries written by the current test.
  void init() { TestProgram::RemoveErrorLog(); }
  void cleanup() {
    // Windows created by Display stay registered after a test. Deleting them means the next
    // Display builds a fresh window and Loaded starts out null.
    if (PropertiesWindow* window = Loaded()) delete window;
  }

  // The rows trace the unit boundaries. 512 stays in bytes, while 513 switches to KB as 513/1024 =
  // 0.5. 524288 is still 512.0 KB, and 524289 moves to MB. No unit above GB exists, so 5 TiB shows
  // as 5120.0 GB. KB texts put two blanks before the parenthesis, MB and GB texts one, and -1
  // gives an empty text.
  void sizesAtTheEdgesOfTheUnits_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << qint64(-1) << "";
    QTest::newRow("empty") << qint64(0) << "0 Bytes";
    QTest::newRow("512, half a KB") << qint64(512) << "512 Bytes";
    QTest::newRow("513") << qint64(513) << "0.5 KBytes  (513 Bytes)";
    QTest::newRow("1536") << qint64(1536) << "1.5 KBytes  (1536 Bytes)";
    QTest::newRow("524288") << qint64(524288) << "512.0 KBytes  (524288 Bytes)";
    QTest::newRow("524289") << qint64(524289) << "0.5 MBytes (524289 Bytes)";
    QTest::newRow("3 GiB") << qint64(3221225472) << "3.0 GBytes (3221225472 Bytes)";
    QTest::newRow("5 TiB stays in GB") << qint64(5497558138880) << "5120.0 GBytes (5497558138880 Bytes)";
  }

  void sizesAtTheEdgesOfTheUnits() {
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(PropertiesWindow::GetSizeString(size), text);
  }

  void theDetailsOfFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("ticked");
    // "hello, world\n" is 13 bytes. An empty type skips the type check, as for .profile.
    QTest::newRow("a text file") << "notes.txt" << QByteArray("hello, world\n") << "plain text document"
                                 << "13 Bytes" << QStringList();
    // The leading dot is what makes the file count as hidden. Hidden is the only box ticked for
    // it.
    QTest::newRow("a hidden file") << ".profile" << QByteArray(1536, 'x') << ""
                                   << "1.5 KBytes  (1536 Bytes)" << QStringList{"chkAttHidden"};
    // The name holding a newline must appear unchanged, both as the file name and as the DOS name.
    QTest::newRow("a name with a newline") << "two\nlines.txt" << QByteArray("x") << "plain text document"
                                           << "1 Bytes" << QStringList();
  }

  void theDetailsOfFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    QFETCH(QString, size);
    QFETCH(QStringList, ticked);
    FixtureFolder folder;
    const QByteArray path = folder.Write(name, content);
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    QCOMPARE(window.m_file(), path);
    QCOMPARE(Field(&window, "txtFilename"), name);
    if (!type.isEmpty()) QCOMPARE(Field(&window, "txtFileType"), type);
    // The location is the containing folder with a trailing "/".
    QCOMPARE(Field(&window, "txtFileLocation"), folder.path() + "/");
    QCOMPARE(Field(&window, "txtFileSize"), size);
    QCOMPARE(Field(&window, "txtFileDosName"), name);
    // All three times must have the form dd/MM/yyyy-HH:mm:ss. The modified time is then also
    // compared exactly with QFileInfo's local time.
    const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}-\\d\\d:\\d\\d:\\d\\d$"));
    for (const char* time : {"txtFileCreated", "txtFileModified", "txtFileAccessed"}) {
      QVERIFY2(stamp.match(Field(&window, time)).hasMatch(), qPrintable(Field(&window, time)));
    }
    QCOMPARE(Field(&window, "txtFileModified"),
             QFileInfo(QFile::decodeName(path)).lastModified().toString("dd/MM/yyyy-HH:mm:ss"));
    // Every box on the form is checked against the row's list. A plain file therefore ticks none,
    // not even Normal.
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
      QCOMPARE(box->isChecked(), ticked.contains(box->objectName()));
    }
    QVERIFY(window.findChild<QLabel*>("PicIcon")->pixmap().width() > 0);
  }

  void aFolderAndAThreeGigabyteSparseFile() {
    FixtureFolder folder;
    const QByteArray big = folder.Write("big.bin", QByteArray());
    // QFile::resize extends the file without writing its data. This yields a size past 32 bits
    // that costs no disk space.
    QVERIFY(QFile::resize(QFile::decodeName(big), 3221225472LL));
    PropertiesWindow window;
    QVERIFY(window.Initialize(big));
    QCOMPARE(Field(&window, "txtFileSize"), QStringLiteral("3.0 GBytes (3221225472 Bytes)"));
    // The same window is reused for the folder. Initializing it with a directory ticks the
    // Directory box.
    QVERIFY(window.Initialize(folder.pathBytes()));
    QVERIFY(Box(&window, "chkAttDirectory")->isChecked());
  }

  void aFileNameThatIsNotUtf8IsShownAndItsAttributesChange() {
    FixtureFolder folder;
    // Made with the bytes themselves: QFile would name another file.
    const QByteArray path = folder.pathBytes() + "/caf\xe9.txt";
    // The file is opened with the raw bytes, mode 0644.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    // The byte after "caf" is not valid UTF-8, so only the readable prefix is checked.
    QVERIFY(Field(&window, "txtFilename").startsWith("caf"));
    Box(&window, "chkAttReadOnly")->click();
    // The click acts on the raw byte path: the owner's write bit is cleared on the file that open
    // created.
    QCOMPARE(ModeOf(path) & S_IWUSR, mode_t(0));
  }

  void anEmptyNameChangesNothing() {
    FixtureFolder folder;
    const QByteArray path = folder.Write("kept.txt", "abc");
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    // An empty path is refused and clears m_file, but the fields keep showing the previous file.
    QVERIFY(!window.Initialize(QByteArray()));
    QCOMPARE(window.m_file(), QByteArray());
    QCOMPARE(Field(&window, "txtFilename"), QStringLiteral("kept.txt"));
  }

  void aFileRemovedSinceItWasListed() {
    TestProgram program;
    FixtureFolder folder;
    PropertiesWindow window;
    // A missing file is still accepted. Name, location and DOS name come from the path alone,
    // while size, times and boxes stay empty, and the failure is logged under the form and
    // DisplayDetails.
    QVERIFY(window.Initialize(folder.File("gone.txt")));
    QCOMPARE(Field(&window, "txtFilename"), QStringLiteral("gone.txt"));
    QCOMPARE(Field(&window, "txtFileLocation"), folder.path() + "/");
    QCOMPARE(Field(&window, "txtFileSize"), QString());
    QCOMPARE(Field(&window, "txtFileDosName"), QStringLiteral("gone.txt"));
    QCOMPARE(Field(&window, "txtFileCreated"), QString());
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) QVERIFY(!box->isChecked());
    const QByteArray log = TestProgram::ErrorLogText();
    QVERIFY(log.contains("frmProperties") && log.contains("DisplayDetails"));
  }

  void aFileInTheRootHasTheLocationSlash() {
    PropertiesWindow window;
    // A path directly in the root gets "/" as its location, not an empty text, even when the file
    // does not exist.
    QVERIFY(window.Initialize("/tenvik-no-such-file"));
    QCOMPARE(Field(&window, "txtFileLocation"), QStringLiteral("/"));
  }

  void readOnlyIsTheOwnersWriteBitAndNothingElseChanges() {
    FixtureFolder folder;
    const QByteArray path = folder.Write("ro.txt", "abc");
    // The group write bit is set first, to show what a round trip does to it.
    QVERIFY(::chmod(path.constData(), 0664) == 0);
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    QCheckBox* read_only = Box(&window, "chkAttReadOnly");
    QVERIFY(!read_only->isChecked());
    read_only->click();
    // Worked case: ticking read-only removes every write bit, so 0664 becomes 0444. Clearing it
    // restores only the owner's bit, so 0444 becomes 0644, and group write does not come back.
    QCOMPARE(ModeOf(path), mode_t(0444));
    QVERIFY(read_only->isChecked());
    read_only->click();
    QCOMPARE(ModeOf(path), mode_t(0644));
    QVERIFY(!read_only->isChecked());
    // Showing a read-only file changes nothing.
    QVERIFY(::chmod(path.constData(), 0444) == 0);
    QVERIFY(window.Initialize(path));
    QVERIFY(read_only->isChecked());
    QCOMPARE(ModeOf(path), mode_t(0444));
  }

  void changesTheFileSystemRefusesAreReportedAndShownAsTheyAre_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // Each row gives the box to tick, the start of the refusal message, and the message box title.
    QTest::newRow("archive has no meaning here")
        << "chkAttArchive" << "The attribute(s) could not be set" << "Error Updating Attributes";
    QTest::newRow("an existing file cannot be encrypted")
        << "chkAttEncrypted" << "The file could not be encrypted" << "Encryption Error";
  }

  void changesTheFileSystemRefusesAreReportedAndShownAsTheyAre() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, title);
    FixtureFolder folder;
    const QByteArray path = folder.Write("f.txt", "abc");
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    const Answered seen = ClickExpectingMessage(Box(&window, qPrintable(box)));
    QVERIFY2(seen.text.startsWith(text), qPrintable(seen.text));
    QCOMPARE(seen.title, title);
    // After the refusal the box is read back from the file, so it ends up unticked.
    QVERIFY(!Box(&window, qPrintable(box))->isChecked());
    if (box == "chkAttEncrypted") {
      // The encryption message also carries the system's text for EOPNOTSUPP.
      QVERIFY2(seen.text.contains(FileUtility::get_sys_error_message(EOPNOTSUPP)), qPrintable(seen.text));
    }
  }

  void hiddenIsShownButNotChangeable() {
    // A window that was never initialized already fixes which boxes can be changed. Only
    // read-only, archive, compressed and encrypted are enabled.
    PropertiesWindow window;
    QVERIFY(!Box(&window, "chkAttHidden")->isEnabled());
    for (const char* name : {"chkAttReadOnly", "chkAttArchive", "chkAttCompressed", "chkAttEncrypted"}) {
      QVERIFY(Box(&window, name)->isEnabled());
    }
    for (const char* name : {"chkAttDirectory", "chkAttNormal", "chkAttTemporary", "chkAttSystem",
                             "chkAttOffLine", "chkAttSparseFile", "chkAttReparsePoint",
                             "chkAttNotIndexed"}) {
      QVERIFY(!Box(&window, name)->isEnabled());
    }
  }

  // tmpfs keeps no compression flag: the change fails, and the read-only
  // bit, taken off for it, is back afterwards.
  void compressingAReadOnlyFileWhereTheFileSystemCannot() {
    struct statfs fs {};
    // The test is skipped unless /dev/shm is tmpfs. Its whole point is a file system that refuses
    // the flag.
    if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != kTmpfsMagic) QSKIP("no tmpfs at /dev/shm");
    QTemporaryDir shm(QStringLiteral("/dev/shm/tenvik-XXXXXX"));
    const QByteArray path = QFile::encodeName(shm.path()) + "/ro.txt";
    QFile file(QFile::decodeName(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(::chmod(path.constData(), 0444) == 0);
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    mode_t while_shown = 0;
    const Answered seen =
        ClickExpectingMessage(Box(&window, "chkAttCompressed"), [&] { while_shown = ModeOf(path); });
    QVERIFY2(seen.text.startsWith("The file could not be compressed"), qPrintable(seen.text));
    QCOMPARE(seen.title, QStringLiteral("Compression Error"));
    QVERIFY(while_shown & S_IWUSR);
    QCOMPARE(ModeOf(path) & S_IWUSR, mode_t(0));
    QVERIFY(!Box(&window, "chkAttCompressed")->isChecked());
    QVERIFY(Box(&window, "chkAttReadOnly")->isChecked());
  }

  // Where the file system keeps the flag (ext4 stores it, btrfs compresses),
  // the box follows the file.
  void compressionWhereTheFileSystemKeepsTheFlag() {
    FixtureFolder folder;
    const QByteArray path = folder.Write("c.txt", "abc");
    FileUtility probe;
    // The probe runs on a separate file, so c.txt is untouched when the window first reads it.
    // set_compression returns true only if the flag was kept.
    if (!probe.set_compression(folder.Write("probe.txt", "x"), true)) {
      QSKIP("the file system here keeps no compression flag");
    }
    PropertiesWindow window;
    QVERIFY(window.Initialize(path));
    QCheckBox* compressed = Box(&window, "chkAttCompressed");
    compressed->click();
    QVERIFY(compressed->isChecked());
    // The box must match the kFileCompressed bit read back from the file, both when ticked and
    // when cleared.
    QVERIFY(FileUtility().get_attributes(path) & kFileCompressed);
    compressed->click();
    QVERIFY(!compressed->isChecked());
    QVERIFY(!(FileUtility().get_attributes(path) & kFileCompressed));
  }

  void aLongTextShowsItsExpandLabelWhichWidensTheWindow() {
    FixtureFolder folder;
    // The 64-character name is too wide for its field, so only the filename's expand label shows.
    // The short type leaves its own label hidden.
    const QString long_name = QString(60, 'n') + ".txt";
    const QByteArray path = folder.Write(long_name, "x");
    auto* window = new PropertiesWindow;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->Initialize(path));
    auto* expand_name = window->findChild<QLabel*>("LabSizeFilename");
    auto* expand_type = window->findChild<QLabel*>("LabSizeFileType");
    QVERIFY(expand_name->isVisible());
    QVERIFY(!expand_type->isVisible());
    QCOMPARE(expand_name->toolTip(), QStringLiteral("click to expand"));
    CaptureWindow(window, "properties_long_name");
    const int width = window->width();
    auto* box = window->findChild<QLineEdit*>("txtFilename");
    const int box_width = box->width();
    QTest::mouseClick(expand_name, Qt::LeftButton);
    QTRY_VERIFY(window->width() > width);
    // The window widens by exactly as much as the name box does. The label then hides, and the
    // whole name fits in the box.
    QCOMPARE(box->width() - box_width, window->width() - width);
    QVERIFY(!expand_name->isVisible());
    QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) < box->width());
    CaptureWindow(window, "properties_expanded");
  }

  // The details are in Arial at 7.5 points (Liberation Sans where Arial is
  // not installed), the captions in the window's own font.
  void theDetailsAreInArialAtSevenAndAHalfPoints() {
    FixtureFolder folder;
    PropertiesWindow window;
    QVERIFY(window.Initialize(folder.Write("a.txt", "alpha")));
    const QList<QLineEdit*> boxes = window.findChildren<QLineEdit*>();
    // There are eight boxes: name, type, location, size, DOS name and the three times.
    QCOMPARE(boxes.size(), 8);
    for (const QLineEdit* box : boxes) {
      // QFontInfo reports the family actually used, so a substituted Liberation Sans is accepted.
      const QFontInfo shown(box->font());
      QVERIFY2(shown.family() == "Arial" || shown.family() == "Liberation Sans",
               qPrintable(box->objectName() + ": " + shown.family()));
      QCOMPARE(box->font().pointSizeF(), 7.5);
    }
    // A caption label keeps the window's own font, not the details font.
    QCOMPARE(window.findChild<QLabel*>("LabFileType")->font(), window.font());
  }

  void oneWindowBesideTheMainWindowFollowsTheList() {
    FixtureFolder folder;
    const QByteArray first = folder.Write("first.txt", "1");
    const QByteArray second = folder.Write("second.txt", "22");
    QWidget main_window;
    main_window.setGeometry(20, 100, 300, 300);
    main_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main_window));
    PropertiesWindow* window = PropertiesWindow::Display(&main_window, first);
    QVERIFY(window->isVisible());
    // QRect::right() is inclusive, so + 1 is the first column after the main window. The window
    // opens flush against the main window's right edge.
    QCOMPARE(window->frameGeometry().left(), main_window.frameGeometry().right() + 1);
    CaptureWindow(window, "properties");
    window->move(window->pos() + QPoint(5, 5));
    const QPoint where = window->pos();
    // The second Display reuses the window and leaves it where the user moved it, showing the
    // second file instead.
    QCOMPARE(PropertiesWindow::Display(&main_window, second), window);
    QCOMPARE(window->pos(), where);
    QCOMPARE(Field(window, "txtFilename"), QStringLiteral("second.txt"));
    // An empty path: the window keeps its file.
    QCOMPARE(PropertiesWindow::Display(&main_window, QByteArray()), window);
    QCOMPARE(Field(window, "txtFilename"), QStringLiteral("second.txt"));
  }

  void escapeClosesUnlessARunIsInsideTheEngine() {
    FixtureFolder folder;
    const QByteArray path = folder.Write("f.txt", "abc");
    QWidget main_window;
    PropertiesWindow* window = PropertiesWindow::Display(&main_window, path);
    // While tool windows are locked, Frame4 is disabled. Both Esc and close() are ignored, so the
    // window stays registered.
    OwnerGate::LockToolWindows(true);
    QVERIFY(!window->findChild<QWidget*>("Frame4")->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);
    window->close();
    QCoreApplication::processEvents();
    QCOMPARE(Loaded(), window);
    OwnerGate::LockToolWindows(false);
    QTest::keyClick(window, Qt::Key_Return);  // Enter does nothing here
    QCoreApplication::processEvents();
    QCOMPARE(Loaded(), window);
    QTest::keyClick(window, Qt::Key_Escape);
    // Only after unlocking does Esc close the window. QTRY waits for the form to leave the
    // registry.
    QTRY_VERIFY(Loaded() == nullptr);
  }
};

TENVIK_PROGRAM_TEST_MAIN(PropertiesWindowTest)
#include "properties_window_test.moc"
