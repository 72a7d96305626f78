// The files the program keeps for itself (the undo list and its notes, the
// undo folder, the error log) as outputs a user might aim at them, spelled
// every way a path can reach them, and files it leaves to the user.
#include "services/files/reserved_files.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "services/errors/data_folder.h"
#include "support/fixture_folder.h"
#include "support/program_test_main.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;

namespace {

// The data folder as the program fills it: an undo list, one safe copy,
// the error log.
struct DataFolderFiles {
  QByteArray data = QFile::encodeName(DataFolder());
  QByteArray undo = data + "/undo";
  QByteArray list = UndoListPath();
  QByteArray copy = undo + "/0001_a.txt";
  QByteArray log = ErrorLogPath();

  DataFolderFiles() {
    QDir().mkpath(QFile::decodeName(undo));
    for (const QByteArray& file : {list, copy, log}) {
      QFile out(QFile::decodeName(file));
      if (out.open(QIODevice::WriteOnly)) out.write("kept\r\n");
    }
  }
  ~DataFolderFiles() { QDir(QFile::decodeName(data)).removeRecursively(); }
};

enum class Kept { kNothing, kUndoList, kUndoNote, kUndoFolder, kErrorLog };

}  // namespace

Q_DECLARE_METATYPE(Kept)

class ReservedFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void spellings_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<Kept>("kept");
    // How the path is made: "list", "copy", "log", "undo", "data" stand for
    // the reserved places, "out" for a folder of the user's; "link:X" is a
    // symbolic link made in "out" to X, "hard:X" a hard link.
    QTest::newRow("the undo list") << "list" << Kept::kUndoList;
    QTest::newRow("through ..") << "undo/../undo/undo_list.txt" << Kept::kUndoList;
    QTest::newRow("doubled slashes") << "data//undo//undo_list.txt" << Kept::kUndoList;
    QTest::newRow("a link to the undo list") << "link:list" << Kept::kUndoList;
    QTest::newRow("a hard link to the undo list") << "hard:list" << Kept::kUndoList;
    QTest::newRow("relative, from the undo folder") << "cwd:undo:undo_list.txt" << Kept::kUndoList;
    QTest::newRow("its changes note, not made yet") << "list.changes" << Kept::kUndoNote;
    QTest::newRow("its running note") << "list.running" << Kept::kUndoNote;
    QTest::newRow("a damaged list kept aside") << "list.damaged-12" << Kept::kUndoNote;
    QTest::newRow("a link to where a note would be") << "link:list.restored" << Kept::kUndoNote;
    QTest::newRow("a safe copy") << "copy" << Kept::kUndoFolder;
    QTest::newRow("a hard link to a safe copy") << "hard:copy" << Kept::kUndoFolder;
    QTest::newRow("a new file in the undo folder") << "undo/new.txt" << Kept::kUndoFolder;
    QTest::newRow("the undo folder itself") << "undo" << Kept::kUndoFolder;
    QTest::newRow("through a link to the data folder")
        << "link:data/undo/x.sfl" << Kept::kUndoFolder;
    QTest::newRow("the error log") << "log" << Kept::kErrorLog;
    QTest::newRow("the error log through a linked folder")
        << "link:data/./Error.log" << Kept::kErrorLog;
    QTest::newRow("a file of the user's") << "out/report.rep" << Kept::kNothing;
    QTest::newRow("the undo list's name elsewhere") << "out/undo_list.txt" << Kept::kNothing;
    QTest::newRow("a note's name elsewhere") << "out/undo_list.txt.changes" << Kept::kNothing;
    QTest::newRow("the data folder's other files") << "data/other.txt" << Kept::kNothing;
    QTest::newRow("a link to a file of the user's") << "link:out/report.rep" << Kept::kNothing;
  }

  void spellings() {
    QFETCH(QString, how);
    QFETCH(Kept, kept);
    DataFolderFiles files;
    FixtureFolder out;
    const QString cwd = QDir::currentPath();
    auto place = [&](QByteArray spec) {
      for (const auto& [name, path] :
           std::initializer_list<std::pair<const char*, QByteArray>>{{"list", files.list},
                                                                     {"copy", files.copy},
                                                                     {"log", files.log},
                                                                     {"undo", files.undo},
                                                                     {"data", files.data},
                                                                     {"out", out.pathBytes()}}) {
        if (spec == name || spec.startsWith(QByteArray(name) + '/') ||
            spec.startsWith(QByteArray(name) + '.')) {
          return path + spec.mid(qstrlen(name));
        }
      }
      return spec;
    };
    QByteArray path;
    const QByteArray spec = how.toUtf8();
    if (spec.startsWith("link:")) {
      // The link names the first part; what follows goes through it.
      const QByteArray rest = spec.mid(5);
      const qsizetype slash = rest.indexOf('/');
      const QByteArray target = place(slash < 0 ? rest : rest.left(slash));
      path = out.File("link");
      QVERIFY(symlink(target.constData(), path.constData()) == 0);
      if (slash >= 0) path += rest.mid(slash);
    } else if (spec.startsWith("hard:")) {
      path = out.File("hard");
      QVERIFY(link(place(spec.mid(5)).constData(), path.constData()) == 0);
    } else if (spec.startsWith("cwd:")) {
      const QList<QByteArray> parts = spec.split(':');
      QVERIFY(QDir::setCurrent(QFile::decodeName(place(parts[1]))));
      path = parts[2];
    } else {
      path = place(spec);
    }
    const QString reason = ReservedFileReason(path);
    QDir::setCurrent(cwd);
    switch (kept) {
      case Kept::kNothing: QCOMPARE(reason, QString()); break;
      case Kept::kUndoList:
        QVERIFY2(reason.startsWith("It is the undo list"), qPrintable(reason));
        break;
      case Kept::kUndoNote:
        QVERIFY2(reason.startsWith("It belongs to the undo list"), qPrintable(reason));
        break;
      case Kept::kUndoFolder:
        QVERIFY2(reason.startsWith("It lies in the undo folder"), qPrintable(reason));
        break;
      case Kept::kErrorLog:
        QVERIFY2(reason.startsWith("It is the error log"), qPrintable(reason));
        break;
    }
  }

  // The lists the engine kept aside, by their number, and nothing else.
  void damagedListsByNumber() {
    DataFolderFiles files;
    for (const char* name : {".damaged-10", ".damaged-2", ".damaged-", ".damaged-1x", ".changes"}) {
      QFile(QFile::decodeName(files.list + name)).open(QIODevice::WriteOnly);
    }
    QCOMPARE(DamagedUndoLists(),
             (QList<QByteArray>{files.list + ".damaged-2", files.list + ".damaged-10"}));
  }
};

TENVIK_PROGRAM_TEST_MAIN(ReservedFilesTest)
#include "reserved_files_test.moc"
