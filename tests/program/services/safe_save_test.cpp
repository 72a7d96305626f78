// The safe writer: the new content replaces the file by a rename, so the
// old file stays whole until the new one is complete, keeping the file's
// permission bits and a symbolic link's place.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include "services/files/safe_save.h"
#include "support/fixture_folder.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;

namespace {

// Gives the permission bits with setuid, setgid and sticky (07777), following a link as stat does;
// a failed stat gives 0, which no expected mode below equals.
mode_t Mode(const QByteArray& path) {
  struct stat info {};
  return stat(path.constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

}  // namespace

class SafeSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void anExistingFileIsReplacedWithItsMode() {
    FixtureFolder folder;
    const QByteArray path = folder.Write("block.bck", "old and longer");
    QVERIFY(chmod(path.constData(), 0640) == 0);
    QVERIFY(SaveFileSafely(path, "new").saved);
    QCOMPARE(folder.Read("block.bck"), QByteArray("new"));
    QCOMPARE(Mode(path), mode_t(0640));
    // Listing hidden files as well shows that no temporary file is left beside the saved one.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"block.bck"});
  }

  void aNewFileTakesTheUsualMode() {
    FixtureFolder folder;
    // With the mask set to 022, a new file's 0666 becomes 0644; the old mask is restored before
    // any check can fail.
    const mode_t mask = umask(022);
    const SaveOutcome outcome = SaveFileSafely(folder.File("new.tag"), "");
    umask(mask);
    QVERIFY(outcome.saved);
    QCOMPARE(folder.Read("new.tag"), QByteArray());
    QCOMPARE(Mode(folder.File("new.tag")), mode_t(0644));
  }

  void aLinkKeepsPointingAtItsTarget() {
    FixtureFolder folder;
    const QByteArray target = folder.Write("real.tag", "old");
    const QByteArray link = folder.File("link.tag");
    QVERIFY(symlink(target.constData(), link.constData()) == 0);
    QVERIFY(SaveFileSafely(link, "new").saved);
    // A rename onto the link's path would have put a plain file in its place; the link must
    // survive, and the new text must land in real.tag.
    QVERIFY(QFileInfo(QFile::decodeName(link)).isSymLink());
    QCOMPARE(folder.Read("real.tag"), QByteArray("new"));
  }

  void refusalsLeaveNothingBehind_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder that does not exist") << "missing/block.bck";
    QTest::newRow("a folder in the file's place") << "sub";
  }
  void refusalsLeaveNothingBehind() {
    QFETCH(QString, name);
    FixtureFolder folder;
    // This makes "sub" a real folder, used both as the file's place in the second row and as the
    // only entry expected afterwards.
    folder.Write("sub/inner.txt", "x");
    const SaveOutcome outcome = SaveFileSafely(folder.File(name), "new");
    QVERIFY(!outcome.saved);
    QVERIFY(!outcome.reason.isEmpty());
    // All entries, hidden ones included: after a refusal, no temporary file or folder may remain
    // beside "sub".
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"sub"});
  }
};

TENVIK_PROGRAM_TEST_MAIN(SafeSaveTest)
#include "safe_save_test.moc"
