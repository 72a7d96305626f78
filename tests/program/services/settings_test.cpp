// Settings: each value stored as the text's bytes and a NUL, read back
// without it; values up to 4095 bytes; the Linux defaults; a settings file
// that cannot be read or written.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <sys/stat.h>

#include "services/settings/settings.h"
#include "support/program_test_main.h"
#include "support/refused_writes.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::RefusedWrites;
using tenvik::testing::TestProgram;

namespace {

QSettings Raw() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Mervo Software"),
                   QStringLiteral("Tenvik130"));
}

QString SettingsFile() { return Raw().fileName(); }

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QFile::remove(SettingsFile());
    QDir(SettingsFile()).removeRecursively();
  }

  void roundTrips_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("an editor command") << QByteArray("xdg-open %F");
    QTest::newRow("the empty text") << QByteArray("");
    QTest::newRow("a folder whose name is not UTF-8") << QByteArray("/home/u/caf\xe9/");
    QTest::newRow("4095 bytes, the longest value") << QByteArray(kSettingsValueLimit, 'a');
  }

  void roundTrips() {
    QFETCH(QByteArray, value);
    QVERIFY(SetRegistryValue(setting::kWorkDir, value));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, "default"), value);
    // Stored as the text's bytes followed by one NUL.
    QCOMPARE(Raw().value(setting::kWorkDir).toByteArray(), value + QByteArray(1, '\0'));
  }

  // Storing what is stored already leaves the file alone: no flush to disk
  // at each start for settings the window keeps unchanged.
  void aValueStoredAgainUnchangedIsNotWrittenAgain() {
    QVERIFY(SetRegistryValue(setting::kWorkDir, "/home/u/"));
    const QByteArray file = QFile::encodeName(SettingsFile());
    struct stat before {};
    QCOMPARE(::stat(file.constData(), &before), 0);
    QVERIFY(SetRegistryValue(setting::kWorkDir, "/home/u/"));
    struct stat after {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);  // a write replaces the file by a new one
    QVERIFY(SetRegistryValue(setting::kWorkDir, "/home/v/"));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, "default"), QByteArray("/home/v/"));
  }

  void aValueOf4096BytesIsTooLongAndReadsAsTheDefault() {
    QVERIFY(SetRegistryValue(setting::kOutDir, QByteArray(kSettingsValueLimit + 1, 'a')));
    QCOMPARE(GetRegistryValue(setting::kOutDir, "/home/u/"), QByteArray("/home/u/"));
  }

  void missingValuesAnswerTheDefault() {
    QCOMPARE(GetRegistryValue(setting::kEditor, DefaultSetting(setting::kEditor)),
             QByteArray("xdg-open %F"));
    QVERIFY(!QFile::exists(SettingsFile()));
  }

  void aStoredValueOfZeroBytesReadsAsTheEmptyText() {
    Raw().setValue(setting::kHide, QByteArray());
    QCOMPARE(GetRegistryValue(setting::kHide, "x"), QByteArray());
  }

  void foldersDefaultToTheHomeFolderWithATrailingSlash() {
    const QByteArray home = QFile::encodeName(QDir::homePath()) + "/";
    for (const QString& name : {setting::kWorkDir, setting::kInpDir, setting::kOutDir,
                                setting::kUndoDir}) {
      QCOMPARE(DefaultSetting(name), home);
    }
    QCOMPARE(DefaultSetting(setting::kHide), QByteArray());
    QCOMPARE(DefaultSetting(setting::kColumns), QByteArray());
  }

  // As for a user who may only read the file (RefusedWrites: root may
  // write it): what it holds is read, every write answers false, and the
  // failure is recorded once.
  void aSettingsFileThatCanBeReadButNotWrittenIsRead() {
    TestProgram program;
    TestProgram::RemoveErrorLog();
    QVERIFY(SetRegistryValue(setting::kHide, "1"));
    QVERIFY(SetRegistryValue(setting::kEditor, "kate %F"));
    RefusedWrites refused;
    refused.Refuse(QFile::encodeName(SettingsFile()));
    QVERIFY(!SetRegistryValue(setting::kUndoDir, "/home/u/"));
    QVERIFY(!SetRegistryValue(setting::kWorkDir, "/home/u/"));
    QCOMPARE(GetRegistryValue(setting::kHide, ""), QByteArray("1"));
    QCOMPARE(GetRegistryValue(setting::kEditor, "xdg-open %F"), QByteArray("kate %F"));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, "/default/"), QByteArray("/default/"));
    const QByteArray log = TestProgram::ErrorLogText();
    QCOMPARE(log.count("routine : SetRegistryValue"), 1);
    QVERIFY2(log.contains("the settings file cannot be written: " + QFile::encodeName(SettingsFile()) +
                          ": Permission denied"),
             log.constData());
  }

  void aSettingsFileThatCannotBeUsedAnswersDefaultsAndFalseWithARecord() {
    TestProgram program;
    TestProgram::RemoveErrorLog();
    // A folder where the settings file should be can be neither read nor written.
    QVERIFY(QDir().mkpath(SettingsFile()));
    QCOMPARE(GetRegistryValue(setting::kEditor, "xdg-open %F"), QByteArray("xdg-open %F"));
    QVERIFY(!SetRegistryValue(setting::kEditor, "kate %F"));
    const QByteArray log = TestProgram::ErrorLogText();
    QVERIFY2(log.contains("routine : GetRegistryValue"), log.constData());
    QVERIFY2(log.contains("routine : SetRegistryValue"), log.constData());
    QVERIFY(log.contains(QFile::encodeName(SettingsFile())));
  }
};

TENVIK_PROGRAM_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
