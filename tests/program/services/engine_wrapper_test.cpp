// The engine wrapper on the real engine: option records reach the right
// positional flags, and texts come back whole, as bytes.
#include <QDir>
#include <algorithm>
#include <QTest>

#include "support/fixture_folder.h"
#include "support/program_test_main.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::TestProgram;

namespace {

const ColumnFlags kNoColumns{};

// The leading "0" in the pattern is a flag to FindFiles; the path test below passes "1" instead
// and finds a file many folders down. Clearing first keeps files from an earlier scan out of the
// list.
void ScanAll(Engine& engine, const FixtureFolder& folder, const QByteArray& pattern = "*.txt") {
  engine.Clear(ScanList);
  engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/" + pattern, kNoColumns);
  engine.SetState(ScanList, -1, 1);
}

// Uses the same clear, add and SetState steps as ScanAll, so the next run sees exactly one find
// and replacement pair.
void OnePair(Engine& engine, const QByteArray& find, const QByteArray& replacement) {
  engine.Clear(StringPairList);
  engine.AddStringPair(find, replacement);
  engine.SetState(StringPairList, -1, 1);
}

}  // namespace

class EngineWrapperTest : public QObject {
  Q_OBJECT

 private slots:
  // The text "Alpha alphabet alpha" with "alpha" gives 3 hits with neither option. Match case
  // drops "Alpha", leaving 2. Whole word drops "alphabet", leaving 2. Both options leave only the
  // last "alpha", giving 1.
  void findOptionsReachTheEngine_data() {
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("found");
    QTest::newRow("neither") << false << false << 3;
    QTest::newRow("match case") << true << false << 2;
    QTest::newRow("whole word") << false << true << 2;
    QTest::newRow("both") << true << true << 1;
  }

  void findOptionsReachTheEngine() {
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, found);
    TestProgram program;
    FixtureFolder folder;
    folder.Write("a.txt", "Alpha alphabet alpha");
    ScanAll(program.engine(), folder);
    OnePair(program.engine(), "alpha", "x");
    FindOptions options;
    options.matchCase = matchCase;
    options.wholeWord = wholeWord;
    options.reportFile = folder.File("run.rep");
    // FindString returns the hit count. The report must also name a.txt, which shows that
    // reportFile reached the engine.
    QCOMPARE(program.engine().FindString(options), found);
    QVERIFY(folder.Read("run.rep").contains(folder.File("a.txt")));
  }

  void numberingAndUndoReachTheReplaceRun() {
    TestProgram program;
    FixtureFolder folder;
    folder.Write("a.txt", "alpha and alpha");
    program.engine().SetUndoFile(folder.File("undo/undo_list.txt"));
    ScanAll(program.engine(), folder);
    OnePair(program.engine(), "alpha", "n#");
    ReplaceOptions options;
    options.undo = false;
    // Each "#" in "n#" is numbered. The run below writes 5 and then 7, so the numbering starts at
    // the second field and steps by the third.
    options.numbering = Numbering{"#", 5, 2, false};
    QCOMPARE(program.engine().ReplaceString(options), 2);
    QCOMPARE(folder.Read("a.txt"), QByteArray("n5 and n7"));
    // With undo off, the run adds nothing to the undo list.
    QCOMPARE(program.engine().GetUndoList(), 0);

    options.undo = true;
    // The numbering is dropped so the second run's "or" is written plainly.
    options.numbering.reset();
    OnePair(program.engine(), "and", "or");
    QCOMPARE(program.engine().ReplaceString(options), 1);
    QCOMPARE(folder.Read("a.txt"), QByteArray("n5 or n7"));
    QCOMPARE(program.engine().GetUndoList(), 1);
  }

  void aBlockReplaceOverAListFileWritesItsResultFile() {
    TestProgram program;
    FixtureFolder folder;
    const QByteArray file = folder.Write("a.txt", "<b>old</b> rest");
    // The list file holds the fixture file's full path, ended by CRLF.
    const QByteArray list = folder.Write("files.sfl", file + "\r\n");
    // The tags are kept: only what lies between them is replaced.
    QCOMPARE(program.engine().SetPatternTag("<b>", "</b>", true, false), 1);
    ReplaceOptions options;
    options.undo = false;
    // Pairs the list file with the result file the run writes, named after the list plus ".rlt".
    const ListFileRun run{list, list + ".rlt"};
    QCOMPARE(program.engine().ReplaceBlock({"new", 0}, options, &run), 1);
    QCOMPARE(folder.Read("a.txt"), QByteArray("<b>new</b> rest"));
    QVERIFY(folder.Read("files.sfl.rlt").startsWith(file));
  }

  void pathsComeBackAsTheirExactBytes() {
    TestProgram program;
    FixtureFolder folder;
    // A name that is not UTF-8, and a path longer than 1024 bytes.
    const QByteArray latin1 = folder.Write(QFile::decodeName("caf\xe9.txt"), "x");
    QString deep = QStringLiteral("d");
    while (deep.size() < 1200) deep += QStringLiteral("/") + QString(200, QLatin1Char('n'));
    const QByteArray long_path = folder.Write(deep + QStringLiteral("/long.txt"), "x");
    Engine& engine = program.engine();
    // The "1" flag lets the scan reach long.txt many folders down, so 2 files are found.
    QCOMPARE(engine.FindFiles(ScanList, "1" + folder.pathBytes() + "/*.txt", kNoColumns), 2);
    QByteArrayList names{engine.GetFullName(ScanList, 0), engine.GetFullName(ScanList, 1)};
    // The scan order is not checked, so both sides are sorted before comparing.
    std::sort(names.begin(), names.end());
    QByteArrayList expected{latin1, long_path};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names, expected);
    // Confirms the deep path really passes 1024 bytes, so the exact-bytes check covers it.
    QVERIFY(long_path.size() > 1024);
    int32_t result = 0;
    // Index 7 is past the 2 files. The call gives back an empty name and sets the result to -1.
    QCOMPARE(engine.GetFullName(ScanList, 7, &result), QByteArray());
    QCOMPARE(result, -1);
  }
};

TENVIK_PROGRAM_TEST_MAIN(EngineWrapperTest)
#include "engine_wrapper_test.moc"
