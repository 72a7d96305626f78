// The main window's inputs as a user meets them: the enabling rules as
// truth tables, the size panels, block and tag files through the real file
// dialog, the numbering fields' keys, the list files and the path and
// pattern fields.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

#include "main_window/main_window.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/system_colours.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/recording_launcher.h"
#include "support/test_program.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;
using tenvik::testing::LauncherScope;
using tenvik::testing::MainWindowFixture;
using tenvik::testing::kDialog;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

const QString kNameBox = QStringLiteral("fileNameEdit");

// What the message box showed: its title and text.
struct Shown {
  QString title;
  QString text;
};

void ReadMessage(ModalAnswerer& answers, Shown& shown) {
  answers.Do("frmMsgBox", [&shown](QWidget* box) {
    shown.title = box->windowTitle();
    shown.text = box->findChild<QLabel*>("LabMessage")->text();
  });
  answers.Press("frmMsgBox", "ComOK");
}

ino_t Inode(const QByteArray& path) {
  struct stat info {};
  return stat(path.constData(), &info) == 0 ? info.st_ino : 0;
}

// Fills the scan list with `files` through a list file.
int FillScanList(MainWindowFixture& w, FixtureFolder& folder, const QList<QByteArray>& files) {
  QByteArray list;
  for (const QByteArray& file : files) list += file + "\r\n";
  const int count = w.app().engine().LoadFileList(folder.Write("scan.sfl", list), ProgramColumnFlags());
  w->VL_File->SetCount(count);
  return count;
}

}  // namespace

class MainWindowInputsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void theBlockCommandsFollowTheirInputs_data() {
    QTest::addColumn<bool>("tags");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("commands");
    QTest::newRow("nothing typed") << false << "" << "" << "" << false;
    QTest::newRow("a block") << false << "x" << "" << "" << true;
    QTest::newRow("tags without their box") << false << "" << "<a>" << "</a>" << false;
    QTest::newRow("both tags") << true << "" << "<a>" << "</a>" << true;
    QTest::newRow("the start tag only") << true << "x" << "<a>" << "" << false;
    QTest::newRow("the end tag only") << true << "x" << "" << "</a>" << false;
  }

  // The block commands follow the block, or the two tags while tags are
  // used; each Save button follows its box; "Keep Tags after replace"
  // follows the tags box and keeps its tick.
  void theBlockCommandsFollowTheirInputs() {
    QFETCH(bool, tags);
    QFETCH(QString, block);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, commands);
    MainWindowFixture w;
    w->M_File_Panel2_Click();
    w->ui.chkBlockUseTags->setChecked(tags);
    w->ui.txtBlockFind->setPlainText(block);
    w->ui.txtTagStart->setPlainText(start);
    w->ui.txtTagEnd->setPlainText(end);
    for (QPushButton* command : {w->ui.comBlockFind, w->ui.comBlockReport, w->ui.comBlockReplace}) {
      QCOMPARE(command->isEnabled(), commands);
    }
    QCOMPARE(w->ui.comBlockFindSave->isEnabled(), !block.isEmpty());
    QCOMPARE(w->ui.comTagStartSave->isEnabled(), !start.isEmpty());
    QCOMPARE(w->ui.comTagEndSave->isEnabled(), !end.isEmpty());
    QVERIFY(!w->ui.comBlockReplaceSave->isEnabled());
    QCOMPARE(w->ui.chkBlockKeepTag->isEnabled(), tags);
    QVERIFY(w->ui.chkBlockKeepTag->isChecked());
    QCOMPARE(w->ui.fraTagsFind->isVisible(), tags);
    QCOMPARE(w->ui.fraBlockFind->isVisible(), !tags);
  }

  void theNumberingFieldsFollowUseNumbering() {
    MainWindowFixture w;
    const QList<QWidget*> fields{w->ui.TxtSeqKeyword, w->ui.TxtSeqNb, w->ui.TxtIncrement,
                                 w->ui.ChkReset, w->ui.LabSeqNb};
    for (bool on : {true, false}) {
      w->ui.chkNumber->setChecked(on);
      QCOMPARE(w->ui.FraSequence->isEnabled(), on);
      for (QWidget* field : fields) QCOMPARE(field->isEnabled(), on);
      QCOMPARE(w->ui.TxtSeqNb->palette().color(QPalette::Base),
               on ? QPalette().color(QPalette::Base) : SysColor(kSysButtonFace));
    }
  }

  void theListFileBoxesSwitchThePanels_data() {
    QTest::addColumn<bool>("input");
    QTest::newRow("input") << true;
    QTest::newRow("output") << false;
  }

  // Ticked, a list-file box enables its file's controls and shuts its file
  // panel; cleared, the panel's buttons follow its list's counts again.
  void theListFileBoxesSwitchThePanels() {
    QFETCH(bool, input);
    FixtureFolder folder;
    MainWindowFixture w;
    w->MenuItem("M_ToolsIOFiles")->trigger();
    QCheckBox* box = input ? w->ui.chkFileInput : w->ui.chkFileOutput;
    VirtualListView* view = input ? w->VL_File : w->VL_List;
    QPushButton* select_all = input ? w->ui.comFileSelAll : w->ui.comListSelAll;
    QPushButton* invert_all = input ? w->ui.comFileInvAll : w->ui.comListInvAll;
    const QList<QWidget*> file_controls =
        input ? QList<QWidget*>{w->ui.comFileInput, w->ui.comFileInputEdit, w->ui.comFileInputResult,
                                w->ui.txtFileInput}
              : QList<QWidget*>{w->ui.comFileOutput, w->ui.comFileOutputEdit, w->ui.txtFileOutput};
    if (input) {
      QCOMPARE(FillScanList(w, folder, {folder.Write("a.txt", "a"), folder.Write("b.txt", "b")}), 2);
    } else {
      folder.Write("a.txt", "a");
      QCOMPARE(w.app().engine().FindFiles(FolderList, "0" + folder.pathBytes() + "/*.*", ProgramColumnFlags()), 1);
    }
    for (QWidget* control : file_controls) QVERIFY(!control->isEnabled());
    box->setChecked(true);
    for (QWidget* control : file_controls) QVERIFY(control->isEnabled());
    QVERIFY(!view->hWnd()->isEnabled());
    QVERIFY(!select_all->isEnabled() && !invert_all->isEnabled());
    box->setChecked(false);
    for (QWidget* control : file_controls) QVERIFY(!control->isEnabled());
    QVERIFY(view->hWnd()->isEnabled());
    QVERIFY(select_all->isEnabled() && invert_all->isEnabled());  // by the counts
    QCOMPARE(view->GetCnt(), input ? 2 : 1);
  }

  // Add follows the find box; Update also needs a current pair, and is not
  // looked at again when only the list changes.
  void addAndUpdateFollowTheFindBox() {
    MainWindowFixture w;
    QVERIFY(!w->ui.comStringAdd->isEnabled() && !w->ui.comStringUpdate->isEnabled());
    w->ui.txtStringFind->setText("old");
    QVERIFY(w->ui.comStringAdd->isEnabled());
    QVERIFY(!w->ui.comStringUpdate->isEnabled());
    w.app().engine().AddStringPair("old", "new");
    w->M_File_Panel2_Click();
    w->VL_String->SetCount(1);
    w->VL_String->SetActiveItem(0);
    w->ui.txtStringFind->setText("older");
    QVERIFY(w->ui.comStringUpdate->isEnabled());
    w.app().engine().Clear(StringPairList);
    w->VL_String->SetCount(0);
    QVERIFY(w->ui.comStringUpdate->isEnabled());
    w->ui.txtStringFind->clear();
    QVERIFY(!w->ui.comStringAdd->isEnabled() && !w->ui.comStringUpdate->isEnabled());
  }

  // "TOT" and "TOTSEL" show the engine's size texts while the "Size"
  // column is shown, and nothing changes them while it is hidden.
  void theSizePanels_data() {
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("total_tip");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("selected_tip");
    QTest::newRow("size shown") << QByteArray("0000000010") << "1.50 KB" << "Total size : 1.50 KB (1536 Bytes)"
                                << "512 B" << "Selection size : 512 Bytes";
    QTest::newRow("size hidden") << QByteArray() << "0 Bytes" << "Total size : 0 Bytes" << "0 Bytes"
                                 << "Selected size : 0 Bytes";
  }

  void theSizePanels() {
    QFETCH(QByteArray, columns);
    QFETCH(QString, total);
    QFETCH(QString, total_tip);
    QFETCH(QString, selected);
    QFETCH(QString, selected_tip);
    FixtureFolder folder;
    MainWindowFixture w({{setting::kColumns, columns}});
    w->ClearPanels();
    FillScanList(w, folder, {folder.Write("small.txt", QByteArray(512, 'a')), folder.Write("page.txt", QByteArray(1024, 'b'))});
    w.app().engine().SetState(ScanList, 0, 1);
    w->picFile_GotFocus();  // focus moving into the scan list's box
    QLabel* tot = w->Panel("TOT");
    QLabel* totsel = w->Panel("TOTSEL");
    QCOMPARE(tot->isVisible(), !columns.isEmpty());
    QCOMPARE(tot->text(), total);
    QCOMPARE(tot->toolTip(), total_tip);
    QCOMPARE(totsel->text(), selected);
    QCOMPARE(totsel->toolTip(), selected_tip);
    QCOMPARE(w->Panel("CNT")->text(), QStringLiteral("2 object(s)"));
    QCOMPARE(w->Panel("SEL")->text(), QStringLiteral("1 selected"));
  }

  // Saved, cleared and loaded back through the file dialog, a multi-line
  // tag comes back the same, the file holds its text and nothing more, and
  // "WorkDir" follows the folder chosen.
  void aTagGoesToAFileAndBack() {
    FixtureFolder folder;
    MainWindowFixture w;
    w->M_File_Panel2_Click();
    w->ui.chkBlockUseTags->setChecked(true);
    const QString tag = QStringLiteral("<div class=\"é\">\n\tline two\u00a0end");
    w->ui.txtTagStart->setPlainText(tag);
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, folder.path() + "/start").Press(kDialog, "OkButton");
    QTest::mouseClick(w->ui.comTagStartSave, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(folder.Read("start.tag"), tag.toUtf8());
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), folder.pathBytes() + "/");

    QTest::mouseClick(w->ui.comTagStartClear, Qt::LeftButton);
    QVERIFY(w->ui.txtTagStart->toPlainText().isEmpty());
    QVERIFY(!w->ui.comTagStartSave->isEnabled());
    answers.Type(kDialog, kNameBox, "start.tag").Press(kDialog, "OkButton");  // opens in WorkDir
    QTest::mouseClick(w->ui.comTagStartLoad, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(w->ui.txtTagStart->document()->toRawText().replace(QChar::ParagraphSeparator, '\n'), tag);
    QVERIFY(w->ui.comTagStartSave->isEnabled());
  }

  // A block saved over an existing file replaces it by a new file: the old
  // one is never emptied and rewritten in place.
  void aBlockReplacesItsFileWhole() {
    FixtureFolder folder;
    MainWindowFixture w;
    const QByteArray path = folder.Write("block.bck", "the old block, longer than the new one");
    const ino_t before = Inode(path);
    w->ui.txtBlockFind->setPlainText("new");
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, QString::fromUtf8(path)).Press(kDialog, "OkButton");
    QTest::mouseClick(w->ui.comBlockFindSave, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(folder.Read("block.bck"), QByteArray("new"));
    QVERIFY(Inode(path) != before);
  }

  void cancellingChangesNothing() {
    FixtureFolder folder;
    MainWindowFixture w({{setting::kWorkDir, folder.pathBytes() + "/"}});
    w->ui.txtBlockReplace->setPlainText("kept");
    ModalAnswerer answers;
    answers.Press(kDialog, "CancelButton");
    QTest::mouseClick(w->ui.comBlockReplaceLoad, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(w->ui.txtBlockReplace->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), folder.pathBytes() + "/");
  }

  void aFileThatIsNoTextLeavesTheBox_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");  // "<file>" is the file's path
    const QString binary =
        "The file <file> does not hold text (it holds binary data).\nIt was not loaded.";
    const QString not_utf8 = "The file <file> is not UTF-8 text.\nIt was not loaded.";
    QTest::newRow("binary") << QByteArray("text\0more", 9) << "Not a text file" << binary;
    QTest::newRow("a NUL among bytes that are not UTF-8")
        << QByteArray("caf\xe9\0", 5) << "Not a text file" << binary;
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9") << "Not UTF-8 text" << not_utf8;
    QTest::newRow("a lone continuation byte")
        << QByteArray("\x80 block") << "Not UTF-8 text" << not_utf8;
    QTest::newRow("a character cut at the end")
        << QByteArray("caf\xc3") << "Not UTF-8 text" << not_utf8;
    QTest::newRow("too large")
        << QByteArray(MainWindow::kTextBoxLimit + 1, 'x') << "File too large"
        << "The file <file> is larger than the box can hold (1 MB).\nIt was not loaded.";
  }

  // A file that is not text, not UTF-8 or larger than a box holds is
  // refused with a message naming it and why; the box keeps its text.
  void aFileThatIsNoTextLeavesTheBox() {
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(QString, message);
    FixtureFolder folder;
    MainWindowFixture w;
    w->ui.txtBlockFind->setPlainText("kept");
    const QString file = QString::fromUtf8(folder.Write("bad.bck", content));
    Shown shown;
    ModalAnswerer answers;
    ReadMessage(answers, shown);
    w->load_file_to_textbox(w->ui.txtBlockFind, file);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.text, QString(message).replace("<file>", file));
    QCOMPARE(w->ui.txtBlockFind->toPlainText(), QStringLiteral("kept"));
  }

  // A file that cannot be read is logged and shows the error indicator,
  // without a message; the box keeps its text.
  void aFileThatCannotBeReadIsLogged() {
    FixtureFolder folder;
    MainWindowFixture w;
    w->ui.txtTagEnd->setPlainText("kept");
    w->load_file_to_textbox(w->ui.txtTagEnd, folder.path() + "/gone.tag");
    w->load_file_to_textbox(w->ui.txtTagEnd, folder.path());  // a folder
    QCOMPARE(w->ui.txtTagEnd->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(TestProgram::ErrorLogText().count("load_file_to_textbox"), 2);
    QVERIFY(w->ui.txtError->isVisible());
  }

  void theNumberingFieldsTakeDigits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters and a sign dropped") << "TxtSeqNb" << "1a-2+3" << "123";
    QTest::newRow("eight digits at most") << "TxtSeqNb" << "123456789" << "12345678";
    QTest::newRow("four digits at most") << "TxtIncrement" << "12345" << "1234";
    QTest::newRow("backspace works") << "TxtIncrement" << "12\b3" << "13";
  }

  void theNumberingFieldsTakeDigits() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    MainWindowFixture w;
    w->M_File_Panel2_Click();
    w->ui.chkNumber->setChecked(true);
    auto* box = w->findChild<QLineEdit*>(field);
    box->clear();
    for (const QChar c : typed) {
      if (c == QLatin1Char('\b')) {
        QTest::keyClick(box, Qt::Key_Backspace);
      } else {
        QTest::keyClick(box, c.toLatin1());
      }
    }
    QCOMPARE(box->text(), shown);
  }

  // Ctrl+V pastes nothing; a field left empty takes its default back.
  void theNumberingFieldsRefusePastingAndKeepAValue() {
    MainWindowFixture w;
    w->M_File_Panel2_Click();
    w->ui.chkNumber->setChecked(true);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    QApplication::clipboard()->setText("99");
    w->ui.TxtSeqNb->setFocus();
    w->ui.TxtSeqNb->clear();
    QTest::keyClick(w->ui.TxtSeqNb, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->ui.TxtSeqNb->text(), QString());
    w->ui.TxtIncrement->setFocus();  // the start value loses the focus empty
    QCOMPARE(w->ui.TxtSeqNb->text(), QStringLiteral("0"));
    w->ui.TxtIncrement->clear();
    w->ui.TxtSeqKeyword->setFocus();
    QCOMPARE(w->ui.TxtIncrement->text(), QStringLiteral("1"));
  }

  // The "..." buttons choose a list file where the last one was chosen and
  // remember its folder; Cancel keeps everything.
  void choosingAListFile() {
    FixtureFolder folder;
    MainWindowFixture w;
    w->MenuItem("M_ToolsIOFiles")->trigger();
    w->ui.chkFileInput->setChecked(true);
    ModalAnswerer answers;
    answers.Type(kDialog, kNameBox, folder.path() + "/files").Press(kDialog, "OkButton");
    QTest::mouseClick(w->ui.comFileInput, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(w->ui.txtFileInput->text(), folder.path() + "/files.sfl");
    QCOMPARE(GetRegistryValue(setting::kInpDir, {}), folder.pathBytes() + "/");
    answers.Press(kDialog, "CancelButton");
    QTest::mouseClick(w->ui.comFileInput, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(w->ui.txtFileInput->text(), folder.path() + "/files.sfl");
  }

  // Edit and Results open the list file, or its result file, in the
  // external editor, the name as one argument whatever it holds.
  void editingAListFile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("started");
    QTest::newRow("input") << "comFileInputEdit" << "/tmp/my list.sfl" << "xdg-open|/tmp/my list.sfl";
    QTest::newRow("result") << "comFileInputResult" << "/tmp/my list.sfl" << "xdg-open|/tmp/my list.sfl.rlt";
    QTest::newRow("no name") << "comFileInputEdit" << "" << "xdg-open|";
    QTest::newRow("output") << "comFileOutputEdit" << "/tmp/out $HOME;x.sfl" << "xdg-open|/tmp/out $HOME;x.sfl";
  }

  void editingAListFile() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, started);
    LauncherScope scope;
    MainWindowFixture w;
    w->MenuItem("M_ToolsIOFiles")->trigger();
    w->ui.chkFileInput->setChecked(true);
    w->ui.chkFileOutput->setChecked(true);
    w->ui.txtFileInput->setText(name);
    w->ui.txtFileOutput->setText(name);
    w->findChild<QPushButton*>(button)->click();
    QCOMPARE(scope.launcher.started, QStringList{started});
  }

  void anEditorThatCannotStart() {
    LauncherScope scope;
    scope.launcher.answer = false;
    MainWindowFixture w;
    w->MenuItem("M_ToolsIOFiles")->trigger();
    w->ui.chkFileInput->setChecked(true);
    w->ui.txtFileInput->setText("/tmp/list.sfl");
    Shown shown;
    ModalAnswerer answers;
    ReadMessage(answers, shown);
    w->ui.comFileInputResult->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown.title, QStringLiteral("Error editing file"));
    QCOMPARE(shown.text, QStringLiteral("The file /tmp/list.sfl.rlt could not be edited !"));
  }

  // The path and pattern fields: their placeholder gives way on entry and
  // comes back when left empty, the "TEXT" panel shows their hint while
  // they have the focus, and Enter runs Search or Apply.
  void thePathAndPatternFields() {
    MainWindowFixture w;
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    QComboBox* pattern = w->ui.cboFolderFile;
    pattern->setFocus();
    QCOMPARE(pattern->currentText(), QString());
    QCOMPARE(w->Panel("TEXT")->text(), pattern->toolTip());
    w->ui.cboFullPath->setFocus();
    QCOMPARE(pattern->currentText(), MainWindow::kPatternPlaceholder);
    QCOMPARE(w->Panel("TEXT")->text(), w->ui.cboFullPath->toolTip());
    QSignalSpy search(w->ui.comGo, &QPushButton::clicked);
    QTest::keyClicks(w->ui.cboFullPath, "/tmp");
    QTest::keyClick(w->ui.cboFullPath, Qt::Key_Return);
    QCOMPARE(search.count(), 1);
    QCOMPARE(w->ui.cboFullPath->currentText(), QStringLiteral("/tmp"));
    pattern->setFocus();
    QSignalSpy apply(w->ui.comFilter, &QPushButton::clicked);
    QTest::keyClicks(pattern, "*.txt");
    QTest::keyClick(pattern, Qt::Key_Enter);
    QCOMPARE(apply.count(), 1);
    QCOMPARE(pattern->count(), 11);  // "*.txt" stands in the history already
    w->ui.cboFullPath->setFocus();
    QCOMPARE(pattern->currentText(), QStringLiteral("*.txt"));
    pattern->setFocus();
    QCOMPARE(pattern->lineEdit()->selectedText(), QStringLiteral("*.txt"));
  }

  void theRecursionBoxShowsInItsPanel() {
    MainWindowFixture w;
    w->ui.chkRecurse->setChecked(true);
    QCOMPARE(w->Panel("REC")->text(), QStringLiteral("REC"));
    w->ui.chkRecurse->setChecked(false);
    QCOMPARE(w->Panel("REC")->text(), QString());
  }
};

TENVIK_PROGRAM_TEST_MAIN(MainWindowInputsTest)
#include "main_window_inputs_test.moc"
