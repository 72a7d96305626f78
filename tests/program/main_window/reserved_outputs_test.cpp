// Every output a user aims, aimed at the files the program keeps for
// itself after a replacement (the undo list, its notes, a safe copy, the
// error log), spelled as a user might: each is refused with a message that
// names the file and why, and the data folder stays exactly as it was, so
// Undo still restores the replaced file.
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "review/results_window.h"
#include "services/application.h"
#include "services/errors/data_folder.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {


// Every file of the data folder with its bytes.
QMap<QString, QByteArray> DataFolderFiles() {
  QMap<QString, QByteArray> files;
  QDirIterator it(DataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    files[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
  }
  return files;
}

// The output a row aims.
enum class Output {
  kReport,
  kListRunResult,
  kScanListExport,
  kStringPairExport,
  kSaveSelection,
  kResultsSave,
  kBlockSave,
  kListingOutput,
  kSavedMatches,
};

// A main window after one replacement with Undo: a.txt rewritten, its safe
// copy and the undo list in the data folder.
struct Session {
  FixtureFolder folder;
  FixtureFolder out;
  MainWindowFixture w;
  ModalAnswerer answers;

  Session() {
    folder.Write("a.txt", "one alpha\n");
    const int count = engine().FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                         ProgramColumnFlags(), QByteArray());
    w->VL_File->SetCount(count);
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
    const int pairs = engine().AddStringPair("alpha", "omega");
    engine().SetState(StringPairList, pairs - 1, 1);
    w->VL_String->SetCount(pairs);
    w->VL_String->SetAll();
    answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    w->ui.comStringReplace->click();
  }
  Engine& engine() { return w.app().engine(); }
  QByteArray SafeCopy() {
    engine().GetUndoList();
    return engine().GetSafeFile(0);
  }
  void ChooseInDialog(const QByteArray& path) {
    answers.Type(kDialog, "fileNameEdit", QString::fromUtf8(path));
    answers.Press(kDialog, "OkButton");
  }
  void ReadRefusal(QString& title, QString& text) {
    answers.Do(kBox, [&](QWidget* box) {
      title = box->windowTitle();
      text = box->findChild<QLabel*>("LabMessage")->text();
      CaptureWindow(box, "msgbox_reserved_file");
    });
    answers.Press(kBox, "ComOK");
  }
  // Aims `output` at `path`; the refusal is read into `title` and `text`.
  void Aim(Output output, const QByteArray& path, QString& title, QString& text) {
    // A Find over the replaced file has a match to show.
    engine().UpdateStringPair(0, "omega", "alpha");
    switch (output) {
      case Output::kReport:
        ChooseInDialog(path);
        ReadRefusal(title, text);
        w->ui.comStringReport->click();
        break;
      case Output::kListRunResult:
        // The result file is the list file's name with ".rlt" added.
        w->ui.chkFileInput->setChecked(true);
        w->ui.txtFileInput->setText(QFile::decodeName(path.chopped(4)));
        ReadRefusal(title, text);
        w->ui.comStringFind->click();
        break;
      case Output::kScanListExport:
      case Output::kStringPairExport:
        ChooseInDialog(path);
        ReadRefusal(title, text);
        w->MenuItem(output == Output::kScanListExport ? "M_File_Export_File"
                                                      : "M_File_Export_String")
            ->trigger();
        break;
      case Output::kSaveSelection:
        w->m_list = w->VL_File;
        answers.Type("frmSave", "txtFile", QString::fromUtf8(path));
        answers.Press("frmSave", "comSave");
        ReadRefusal(title, text);
        answers.Press("frmSave", "comDone");  // still open for another name
        w->MenuItem("M_PopupFile_SaveSel")->trigger();
        break;
      case Output::kResultsSave:
        answers.Press("frmResult", "comResult");
        ChooseInDialog(path);
        ReadRefusal(title, text);
        answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
        w->ui.comStringFind->click();
        break;
      case Output::kBlockSave:
        w->ui.txtBlockFind->setPlainText("alpha");
        ChooseInDialog(path);
        ReadRefusal(title, text);
        w->ui.comBlockFindSave->click();
        break;
      case Output::kListingOutput:
        w->ui.chkFileOutput->setChecked(true);
        w->ui.txtFileOutput->setText(QFile::decodeName(path));
        ReadRefusal(title, text);
        w->ui.cboFullPath->setEditText(folder.path());
        w->ui.comGo->click();
        break;
      case Output::kSavedMatches:
        w->ui.chkPrompt->setChecked(true);
        answers.Press("frmMatch", "comSave");
        ChooseInDialog(path);
        ReadRefusal(title, text);
        answers.Press("frmMatch", "comSkipAll");
        answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
        w->ui.comStringFind->click();
        break;
    }
  }
};

}  // namespace

Q_DECLARE_METATYPE(Output)

class ReservedOutputsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    TestProgram::RemoveErrorLog();
    QDir(DataFolder() + "/undo").removeRecursively();
  }

  void refusedWithTheFileAndWhy_data() {
    QTest::addColumn<Output>("output");
    // "list", "copy" and "log" stand for the undo list, the replaced file's
    // safe copy and the error log; "link" for a link to the undo list in a
    // folder of the user's; a suffix is added to the name.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");
    const QString list = "It is the undo list";
    const QString note = "It belongs to the undo list";
    const QString folder = "It lies in the undo folder";
    const QString log = "It is the error log";
    QTest::newRow("report, the undo list") << Output::kReport << "list" << list;
    QTest::newRow("report, a link to the undo list") << Output::kReport << "link" << list;
    QTest::newRow("list run's result, in the undo folder")
        << Output::kListRunResult << "list.rlt" << folder;
    QTest::newRow("scan list export, the undo list") << Output::kScanListExport << "list" << list;
    QTest::newRow("scan list export, a safe copy") << Output::kScanListExport << "copy" << folder;
    QTest::newRow("string pair export, the error log") << Output::kStringPairExport << "log" << log;
    QTest::newRow("save selection, the undo list") << Output::kSaveSelection << "list" << list;
    QTest::newRow("save selection, its changes note")
        << Output::kSaveSelection << "list.changes" << note;
    QTest::newRow("results window save, the undo list") << Output::kResultsSave << "list" << list;
    QTest::newRow("block file, a safe copy") << Output::kBlockSave << "copy" << folder;
    QTest::newRow("listing to a file, the error log") << Output::kListingOutput << "log" << log;
    QTest::newRow("saved matches, the undo list") << Output::kSavedMatches << "list" << list;
  }

  void refusedWithTheFileAndWhy() {
    QFETCH(Output, output);
    QFETCH(QString, target);
    QFETCH(QString, why);
    Session s;
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    QCOMPARE(s.engine().GetUndoList(), 1);
    const QByteArray copy = s.SafeCopy();
    QVERIFY(QFile::exists(QFile::decodeName(copy)));

    QByteArray path;
    if (target == "link") {
      path = s.out.File("my-list.txt");
      QVERIFY(symlink(UndoListPath().constData(), path.constData()) == 0);
    } else {
      const QString base = target.section('.', 0, 0);
      path = base == "list" ? UndoListPath() : base == "copy" ? copy : ErrorLogPath();
      if (target.contains('.')) path += "." + target.section('.', 1).toUtf8();
    }
    QFile(QFile::decodeName(ErrorLogPath())).open(QIODevice::Append);  // the log exists
    const QMap<QString, QByteArray> before = DataFolderFiles();

    QString title, text;
    s.Aim(output, path, title, text);
    QVERIFY2(s.answers.Done(), qPrintable(s.answers.Failure()));
    QVERIFY(OwnerGate::IsEnabled(&s.w.window()));
    QCOMPARE(title, QString("Reserved file"));
    QVERIFY2(text.startsWith("This file cannot be written:\n\n" + QFile::decodeName(path) + "\n\n" +
                             why),
             qPrintable(text));
    QCOMPARE(DataFolderFiles(), before);
    // Undo still knows the replaced file.
    QCOMPARE(s.engine().GetUndoList(), 1);
  }
};

TENVIK_PROGRAM_TEST_MAIN(ReservedOutputsTest)
#include "reserved_outputs_test.moc"
