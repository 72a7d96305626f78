// File, Import and Export of the scan list and the string pairs, and Tools,
// "Reset all parameters", as a user meets them: the real file dialog and
// message box answered by the shared answerer, the real engine on small
// fixture files.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTest>

#include "main_window/main_window.h"
#include "main_window/tab_control.h"
#include "services/application.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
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


struct Lists {
  FixtureFolder folder;
  // Every column shown, the sizes among them.
  MainWindowFixture w{{{setting::kColumns, "1111111111"}}};
  ModalAnswerer answers;

  Lists() {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) folder.Write(name, "text\n");
    const int count = engine().FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                         ProgramColumnFlags(), QByteArray());
    w->VL_File->SetCount(count);
    w->VL_File->SetAll();
  }
  Engine& engine() { return w.app().engine(); }
  void AddPair(const QString& find, const QString& replace) {
    w->ui.txtStringFind->setText(find);
    w->ui.txtStringReplace->setText(replace);
    w->comStringAdd_Click();
  }
  // Chooses `path` in the dialog of the menu item `item`.
  void Transfer(const QString& item, const QByteArray& path) {
    answers.Type(kDialog, "fileNameEdit", QString::fromUtf8(path));
    answers.Press(kDialog, "OkButton");
    w->MenuItem(item)->trigger();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }
  QStringList PairRows() {
    QStringList rows;
    for (int row = 0; row < w->VL_String->RowCount(); ++row) {
      rows << w->VL_String->AskText(row, 1) + "|" + w->VL_String->AskText(row, 2);
    }
    return rows;
  }
};

}  // namespace

class ListsAndResetTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  // Export writes the selected entries only; import brings them back all
  // selected, with the size panels and the "Select Files" tab.
  void theScanListRoundTrip() {
    Lists l;
    QVERIFY(!l.w->MenuItem("M_File_Export_File")->isEnabled());  // nothing selected yet
    l.engine().SetState(ScanList, 0, 1);
    l.engine().SetState(ScanList, 2, 1);
    l.w->VL_File->SetAll();
    QVERIFY(l.w->MenuItem("M_File_Export_File")->isEnabled());
    const QByteArray list = l.folder.File("out/files.sfl");
    QDir().mkpath(l.folder.path() + "/out");
    l.Transfer("M_File_Export_File", list);
    QCOMPARE(l.folder.Read("out/files.sfl"),
             l.folder.File("a.txt") + "\r\n" + l.folder.File("c.txt") + "\r\n");
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), l.folder.pathBytes() + "/out/");

    l.w->ui.SSTab->SetTab(1);
    l.Transfer("M_File_Import_File", list);
    QCOMPARE(l.w->VL_File->GetCnt(), 2);
    QCOMPARE(l.w->VL_File->GetSel(), 2);
    QCOMPARE(l.w->ui.SSTab->Tab(), 0);
    QVERIFY(!l.w->Panel("TOT")->text().isEmpty());
    QCOMPARE(l.w->Panel("TOT")->text(), l.w->Panel("TOTSEL")->text());
  }

  // The pairs: the selected ones go out; coming back they show on the
  // " Find and Replace" tab.
  void theStringPairRoundTrip() {
    Lists l;
    l.AddPair("alpha", "omega");
    l.AddPair("tab\there", "");
    l.AddPair("gamma", "delta");
    l.engine().SetState(StringPairList, 0, 1);
    l.engine().SetState(StringPairList, 2, 1);
    l.w->VL_String->SetAll();
    const QByteArray pairs = l.folder.File("pairs.rsl");
    l.Transfer("M_File_Export_String", pairs);
    QCOMPARE(l.folder.Read("pairs.rsl"), QByteArray("alpha\tomega\r\ngamma\tdelta\r\n"));
    l.w->ui.SSTab->SetTab(0);
    l.Transfer("M_File_Import_String", pairs);
    QCOMPARE(l.PairRows(), (QStringList{"alpha|omega", "gamma|delta"}));
    QCOMPARE(l.w->ui.SSTab->Tab(), 1);
  }

  void failuresAreSaid_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("content");  // "fifo": a named pipe; "none": nothing
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lead");    // the message's first paragraph
    QTest::addColumn<QString>("reason");  // on the line after the file's name; empty: none
    QTest::addColumn<QStringList>("pairs");  // the pairs listed after (one was there before)
    const QString file_list = "M_File_Import_File";
    const QString pairs = "M_File_Import_String";
    const QString unread = "The list could not be read from the file:";
    const QString partly = "The import stopped at an error: the list holds the entries read until then from";
    const QStringList before{"alpha|omega"};
    QTest::newRow("import a file that is gone") << file_list << QByteArray("gone.sfl") << QByteArray("none")
                                                << "Import error" << unread << "No such file or directory"
                                                << before;
    QTest::newRow("import pairs that are gone") << pairs << QByteArray("gone.rsl") << QByteArray("none")
                                                << "Import error" << unread << "No such file or directory"
                                                << before;
    QTest::newRow("import a file list from a named pipe")
        << file_list << QByteArray("pipe.sfl") << QByteArray("fifo") << "Import error" << unread
        << "It is a pipe, not a file." << before;
    QTest::newRow("import pairs from a named pipe") << pairs << QByteArray("pipe.rsl") << QByteArray("fifo")
                                                    << "Import error" << unread << "It is a pipe, not a file."
                                                    << before;
    QTest::newRow("import a file list holding binary data")
        << file_list << QByteArray("binary.sfl") << QByteArray("a\0b\r\n", 5) << "Import error" << unread
        << "The list file holds binary data, not a list of paths." << before;
    QTest::newRow("import pairs from an empty file") << pairs << QByteArray("empty.rsl") << QByteArray()
                                                     << "Import error" << unread << "The file is empty."
                                                     << before;
    // The pairs before the line that stops the import stay, and a Replace
    // would apply them: the message says the list holds them.
    QTest::newRow("import pairs with an empty line")
        << pairs << QByteArray("gap.rsl") << QByteArray("a\tb\r\n\r\nc\td\r\n") << "Import error" << partly
        << "Line 2 of the string-pair file is empty." << QStringList{"a|b"};
    QTest::newRow("import pairs with a NUL byte after two pairs")
        << pairs << QByteArray("nul.rsl") << QByteArray("a\tb\r\nc\td\r\ne\0f\r\n", 15) << "Import error"
        << partly << "The string-pair file holds a NUL byte." << QStringList{"a|b", "c|d"};
    QTest::newRow("export where nothing can be written")
        << "M_File_Export_String" << QByteArray("/proc/pairs.rsl") << QByteArray("none") << "Export error"
        << "The list could not be written to the file:" << "" << before;
  }

  // An import or export that fails names the file in a message, why an
  // import could not read it, and what the list holds from it.
  void failuresAreSaid() {
    QFETCH(QString, item);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(QString, lead);
    QFETCH(QString, reason);
    QFETCH(QStringList, pairs);
    Lists l;
    l.AddPair("alpha", "omega");
    l.engine().SetState(StringPairList, 0, 1);
    l.w->VL_String->SetAll();
    const QByteArray full = path.startsWith('/') ? path : l.folder.File(QString::fromUtf8(path));
    if (content == "fifo") {
      QCOMPARE(::mkfifo(full.constData(), 0600), 0);
    } else if (content != "none") {
      l.folder.Write(QString::fromUtf8(path), content);
    }
    QString shown_title, shown_text;
    l.answers.Type(kDialog, "fileNameEdit", QString::fromUtf8(full));
    l.answers.Press(kDialog, "OkButton");
    l.answers.Do(kBox, [&](QWidget* box) {
      shown_title = box->windowTitle();
      shown_text = box->findChild<QLabel*>("LabMessage")->text();
      CaptureWindow(box, qPrintable("msgbox_" + QString::fromUtf8(path).replace('/', '_')));
    });
    l.answers.Press(kBox, "ComOK");
    l.w->MenuItem(item)->trigger();
    QVERIFY2(l.answers.Done(), qPrintable(l.answers.Failure()));
    QCOMPARE(shown_title, title);
    const QString said = QString(shown_text).replace("\r\n", "\n");
    QCOMPARE(said.section("\n\n", 0, 0), lead);
    QCOMPARE(said.section("\n\n", 1), QString::fromUtf8(full) + (reason.isEmpty() ? "" : "\n" + reason));
    QCOMPARE(l.PairRows(), pairs);
    QVERIFY(OwnerGate::IsEnabled(&l.w.window()));
  }

  // A Cancel during an import keeps the entries read until then, selected,
  // and says that the list is not whole.
  void anInterruptedImportIsSaid() {
    Lists l;
    QByteArray list;
    for (int i = 0; i < 3000; ++i) list += l.folder.File("a.txt") + "\r\n";
    const QByteArray path = l.folder.Write("many.sfl", list);
    QString title;
    l.answers.Type(kDialog, "fileNameEdit", QString::fromUtf8(path));
    l.answers.Do(kDialog, [&](QWidget*) { l.w.app().interrupt().ISet(); });
    l.answers.Press(kDialog, "OkButton");
    l.answers.Do(kBox, [&](QWidget* box) { title = box->windowTitle(); });
    l.answers.Press(kBox, "ComOK");
    l.w->MenuItem("M_File_Import_File")->trigger();
    QVERIFY2(l.answers.Done(), qPrintable(l.answers.Failure()));
    QCOMPARE(title, QString("Import interrupted"));
    QVERIFY(l.w->VL_File->GetCnt() < 3000);
    QCOMPARE(l.w->VL_File->GetSel(), l.w->VL_File->GetCnt());
  }

  // Cancelling the dialog runs nothing and leaves "WorkDir" alone.
  void cancellingTheDialog() {
    Lists l;
    SetRegistryValue(setting::kWorkDir, l.folder.pathBytes() + "/");
    l.answers.Press(kDialog, "CancelButton");
    l.w->MenuItem("M_File_Import_File")->trigger();
    QVERIFY2(l.answers.Done(), qPrintable(l.answers.Failure()));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), l.folder.pathBytes() + "/");
    QCOMPARE(l.w->VL_File->GetCnt(), 3);
    QVERIFY(OwnerGate::IsEnabled(&l.w.window()));
  }

  void theReset_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("No") << "ComNo";
    QTest::newRow("Yes") << "ComYes";
  }

  // No leaves everything; Yes empties both lists and every input, unticks
  // the options but "Keep Tags after replace", and leaves " Use ^ chars"
  // and "Include sub-directories" as they were.
  void theReset() {
    QFETCH(QString, answer);
    Lists l;
    MainControls& ui = l.w->ui;
    l.AddPair("alpha", "omega");
    l.w->MenuItem("M_ToolsIOFiles")->trigger();
    for (QLineEdit* box : {ui.txtStringFind, ui.txtStringReplace, ui.TxtSeqKeyword, ui.TxtSeqNb,
                           ui.TxtIncrement, ui.txtFileInput, ui.txtFileOutput}) {
      box->setText("7");
    }
    for (QPlainTextEdit* box : {ui.txtBlockFind, ui.txtBlockReplace, ui.txtTagStart, ui.txtTagEnd}) {
      box->setPlainText("block");
    }
    for (QCheckBox* option : {ui.chkFileOutput, ui.chkCheckBinary, ui.chkBlockUseTags, ui.chkCase,
                              ui.chkWord, ui.chkPrompt, ui.chkNumber, ui.ChkReset, ui.chkFileInput,
                              ui.chkControl}) {
      option->setChecked(true);
    }
    {
      // Ticked without the listing its click starts: only its state counts here.
      const QSignalBlocker quiet(ui.chkRecurse);
      ui.chkRecurse->setChecked(true);
    }
    ui.chkBlockKeepTag->setChecked(false);
    l.answers.Do(kBox, [](QWidget* box) {
      QCOMPARE(box->windowTitle(), QString("Default options"));
    });
    l.answers.Press(kBox, answer);
    l.w->MenuItem("M_ToolsProjectClear")->trigger();
    QVERIFY2(l.answers.Done(), qPrintable(l.answers.Failure()));

    const bool reset = answer == "ComYes";
    QCOMPARE(l.w->VL_File->GetCnt(), reset ? 0 : 3);
    QCOMPARE(l.w->VL_String->GetCnt(), reset ? 0 : 1);
    QCOMPARE(ui.labFileCnt->text(), reset ? QString("0 object(s)") : QString("3 object(s)"));
    for (QLineEdit* box : {ui.txtStringFind, ui.txtStringReplace, ui.TxtSeqKeyword, ui.TxtSeqNb,
                           ui.TxtIncrement, ui.txtFileInput, ui.txtFileOutput}) {
      QCOMPARE(box->text().isEmpty(), reset);
    }
    for (QPlainTextEdit* box : {ui.txtBlockFind, ui.txtBlockReplace, ui.txtTagStart, ui.txtTagEnd}) {
      QCOMPARE(box->toPlainText().isEmpty(), reset);
    }
    for (QCheckBox* option : {ui.chkFileOutput, ui.chkCheckBinary, ui.chkBlockUseTags, ui.chkCase,
                              ui.chkWord, ui.chkPrompt, ui.chkNumber, ui.ChkReset, ui.chkFileInput}) {
      QCOMPARE(option->isChecked(), !reset);
    }
    QCOMPARE(ui.chkBlockKeepTag->isChecked(), reset);
    QCOMPARE(l.w->MenuItem("M_ToolsIOFiles")->isChecked(), !reset);
    QCOMPARE(ui.fraFileInput->isHidden(), reset);
    QVERIFY(ui.chkControl->isChecked());
    QVERIFY(ui.chkRecurse->isChecked());
    // What followed the inputs follows them back.
    QCOMPARE(ui.comStringAdd->isEnabled(), !reset);
    QCOMPARE(ui.comBlockFind->isEnabled(), !reset);
    QCOMPARE(ui.FraSequence->isEnabled(), !reset);
  }

  // With "Use input/output files" ticked and the window maximised, the
  // reset lays the window out without the list-file frames and keeps it
  // maximised.
  void theResetKeepsAMaximisedWindow() {
    Lists l;
    l.w->MenuItem("M_ToolsIOFiles")->trigger();
    l.w->showMaximized();
    QTest::qWait(50);
    l.w->clear_current_project();
    QVERIFY(l.w->windowState() & Qt::WindowMaximized);
    QVERIFY(l.w->ui.fraFileInput->isHidden());
  }
};

TENVIK_PROGRAM_TEST_MAIN(ListsAndResetTest)
#include "lists_and_reset_test.moc"
