// frmSave over a fixture folder listed by the real engine: the bytes of
// saved selections as a table of columns, separators and selections, the
// outcome messages read in frmMsgBox, the boxes a list's shown columns
// allow, the separator box, the file dialog and "WorkDir", and the ways of
// closing.
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/save_window.h"
#include "engine_call_probe.h"
#include "file_list_window.h"
#include "services/settings/settings.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"
#include "services/windows/system_colours.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::EngineCallProbe;
using tenvik::testing::FileListWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;
using tenvik::testing::TestProgram;

namespace {

// Sorted by name; each file holds its own name, so a.txt is 9 bytes.
const QStringList kNames = {"a-one.txt", "b,comma.txt", "c-three.txt", "d-four.log"};

// These are the eight column boxes, in the order the enabled lists are compared. The order matters
// because QStringList comparison is ordered.
const QStringList kBoxes = {"ChkViewFilename", "ChkViewPath",  "ChkViewType", "ChkViewCTime",
                            "ChkViewATime",    "ChkViewMTime", "ChkViewSize", "ChkViewAtt"};

// Seen joins the title and the text with ": ". "Save succeeded" is therefore the message box
// title, and the rest is its label.
const QString kSaved =
    "Save succeeded: The selected files information has been successfully saved to file.";
const QString kFailed =
    "Save Failed: An error occurred during the save operation. Not all entries could be saved.";
const QString kNoName = "Save Failed: A valid target filename must be specified !";

QString Seen(QWidget* box) {
  return box->windowTitle() + ": " + box->findChild<QLabel*>("LabMessage")->text();
}

SaveWindow* Loaded() { return qobject_cast<SaveWindow*>(IsFormLoaded("frmSave")); }

}  // namespace

class SaveWindowTest : public QObject {
  Q_OBJECT

  TestProgram program_;
  // folder_ holds the listed files and out_ receives the saved ones. Members are destroyed in
  // reverse order, so main_ goes before the engine of program_ that fed it.
  FixtureFolder folder_;
  FixtureFolder out_;
  std::unique_ptr<FileListWindow> main_;

  void Run(const ColumnFlags& flags = FileListWindow::AllColumns()) {
    SaveWindow::Run(main_.get(), &main_->view(), flags);
  }

 private slots:
  void initTestCase() {
    // The list is filled once for all tests. Each test only changes the selection.
    main_ = std::make_unique<FileListWindow>(program_.engine(), FolderList);
    main_->show();
    // List returns the number of entries listed, which must be all four names.
    QCOMPARE(main_->List(folder_, kNames), int(kNames.size()));
  }

  // Every test must leave no frmSave loaded. QTRY lets deferred closing finish first.
  void cleanup() { QTRY_VERIFY(Loaded() == nullptr); }

  // "<dir>" stands for the folder as the list shows it.
  void savedSelections_data() {
    // These are indices into the sorted names.
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("separator");  // optTab, optComma, or the text of "Other"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("bytes");  // null: no file is made
    QTest::newRow("as it opens: file name, tab")
        << QList<int>{0, 2} << QStringList{"ChkViewFilename"} << "optTab" << kSaved
        << "a-one.txt\r\nc-three.txt\r\n";
    QTest::newRow("file name and path, comma")
        << QList<int>{0, 2} << QStringList{"ChkViewFilename", "ChkViewPath"} << "optComma" << kSaved
        << "a-one.txt,<dir>\r\nc-three.txt,<dir>\r\n";
    QTest::newRow("path and size, tab")
        << QList<int>{0, 2} << QStringList{"ChkViewPath", "ChkViewSize"} << "optTab" << kSaved
        << "<dir>\t9 B\r\n<dir>\t11 B\r\n";
    // "|" is the text Other opens with, so the row selects Other without typing anything.
    QTest::newRow("the vertical bar Other starts with")
        << QList<int>{3} << QStringList{"ChkViewFilename", "ChkViewSize"} << "|" << kSaved
        << "d-four.log|10 B\r\n";
    QTest::newRow("several characters, as typed")
        << QList<int>{0, 3} << QStringList{"ChkViewFilename", "ChkViewSize"} << "::" << kSaved
        << "a-one.txt::9 B\r\nd-four.log::10 B\r\n";
    QTest::newRow("a name holding the separator is quoted")
        << QList<int>{1} << QStringList{"ChkViewFilename", "ChkViewSize"} << "optComma" << kSaved
        << "\"b,comma.txt\",11 B\r\n";
    QTest::newRow("no column: every entry counts, the file is empty")
        << QList<int>{0, 1, 2} << QStringList{} << "optTab" << kSaved << "";
    QTest::newRow("no selection: an empty file") << QList<int>{} << QStringList{"ChkViewFilename"}
                                                 << "optTab" << kSaved << "";
    // An empty Other separator fails the save, and no target file is made.
    QTest::newRow("Other left empty is refused")
        << QList<int>{0} << QStringList{"ChkViewFilename"} << "" << kFailed << QString();
  }

  void savedSelections() {
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, ticked);
    QFETCH(QString, separator);
    QFETCH(QString, message);
    QFETCH(QString, bytes);
    main_->Select(selected);
    // The data tag names the target, so every row writes its own file.
    const QString target = out_.path() + "/" + QTest::currentDataTag() + ".txt";
    QString seen;
    ModalAnswerer answers;
    answers.Type("frmSave", "txtFile", target);
    // Every box is set explicitly, overriding the default of only the file name ticked.
    for (const QString& box : kBoxes) answers.Check("frmSave", box, ticked.contains(box));
    answers.Do("frmSave", [&](QWidget* window) {
      if (separator.startsWith("opt")) {
        window->findChild<QRadioButton*>(separator)->setChecked(true);
      } else {
        window->findChild<QRadioButton*>("optOther")->setChecked(true);
        if (separator != "|") window->findChild<QLineEdit*>("txtOther")->setText(separator);
      }
    });
    answers.Press("frmSave", "comSave");
    answers.Do("frmMsgBox", [&](QWidget* box) { seen = Seen(box); });
    answers.Press("frmMsgBox", "ComOK");
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, message);
    QFile file(target);
    QCOMPARE(file.exists(), !bytes.isNull());
    if (bytes.isNull()) return;
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The folder is taken as the engine reports it and substituted for "<dir>" in the expected
    // bytes.
    const QString dir = QString::fromUtf8(program_.engine().GetDirectory(FolderList, 0));
    QCOMPARE(file.readAll(), QString(bytes).replace("<dir>", dir).toUtf8());
  }

  void anEmptyTargetNameIsRefusedAndTheWindowStays() {
    main_->Select({0});
    QString seen;
    bool still_open = false;
    ModalAnswerer answers;
    // No name is typed, so the target is empty. The refusal keeps frmSave open until Done.
    answers.Press("frmSave", "comSave");
    answers.Do("frmMsgBox", [&](QWidget* box) { seen = Seen(box); });
    answers.Press("frmMsgBox", "ComOK");
    answers.Do("frmSave", [&](QWidget* window) { still_open = window->isVisible(); });
    answers.Press("frmSave", "comDone");
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, kNoName);
    QVERIFY(still_open);
  }

  void aTargetInAMissingFolderFailsAndCreatesNothing() {
    main_->Select({0});
    const QString target = out_.path() + "/missing/saved.txt";
    QString seen;
    ModalAnswerer answers;
    answers.Type("frmSave", "txtFile", target);
    answers.Press("frmSave", "comSave");
    answers.Do("frmMsgBox", [&](QWidget* box) { seen = Seen(box); });
    answers.Press("frmMsgBox", "ComOK");
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen, kFailed);
    // The failed save must not create the missing folder.
    QVERIFY(!QFile::exists(out_.path() + "/missing"));
  }

  // A second "Save" pressed while the engine writes cannot reach it.
  void theWindowIsShutWhileTheEngineWrites() {
    main_->Select({0});
    QWidget* save_window = nullptr;
    // The condition must hold at every report the probe gets while the engine writes: frmSave shut
    // by the owner gate and list painting suspended. HeldThroughout fails if any report missed it.
    EngineCallProbe probe(program_.app(), [&] {
      return save_window != nullptr && !OwnerGate::IsEnabled(save_window) &&
             VirtualListView::EnginePaintingSuspended();
    });
    ModalAnswerer answers;
    answers.Type("frmSave", "txtFile", out_.path() + "/shut.txt");
    // save_window is set before Save is pressed, so the condition can be true during the write.
    answers.Do("frmSave", [&](QWidget* window) { save_window = window; });
    answers.Press("frmSave", "comSave");
    answers.Press("frmMsgBox", "ComOK");
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY2(probe.HeldThroughout(),
             qPrintable(QStringLiteral("%1 of %2 reports").arg(probe.held).arg(probe.reports)));
    // Painting must resume once the save is over.
    QVERIFY(!VirtualListView::EnginePaintingSuspended());
  }

  // A column the list does not show can never be written; the file name
  // always can, and starts ticked.
  void theBoxesFollowTheShownColumns_data() {
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("every column") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << kBoxes;
    // Each expected list is in kBoxes order. The file name box is enabled even when its column is
    // not among the flags.
    QTest::newRow("the columns always shown")
        << QList<int>{0, 2, 3} << QStringList{"ChkViewFilename", "ChkViewPath"};
    QTest::newRow("even a hidden file name column")
        << QList<int>{0, 3, 8} << QStringList{"ChkViewFilename", "ChkViewPath", "ChkViewSize"};
  }

  void theBoxesFollowTheShownColumns() {
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, enabled);
    // The flags start as all zero. Only the listed columns are set to 1.
    ColumnFlags flags{};
    for (int column : shown) flags[column] = 1;
    QStringList seen_enabled, seen_ticked;
    QString separator_text;
    bool tab = false, other_open = true;
    QColor other_back;
    ModalAnswerer answers;
    answers.Do("frmSave", [&](QWidget* window) {
      for (const QString& name : kBoxes) {
        auto* box = window->findChild<QCheckBox*>(name);
        if (box->isEnabled()) seen_enabled << name;
        if (box->isChecked()) seen_ticked << name;
      }
      tab = window->findChild<QRadioButton*>("optTab")->isChecked();
      auto* other = window->findChild<QLineEdit*>("txtOther");
      separator_text = other->text();
      other_open = other->isEnabled();
      other_back = other->palette().color(QPalette::Base);
      CaptureWindow(window, "frmSave");
    });
    answers.Press("frmSave", "comDone");
    Run(flags);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(seen_enabled, enabled);
    // The opening state is: only the file name ticked, Tab chosen, and Other holding "|" but
    // disabled and painted in the button-face colour.
    QCOMPARE(seen_ticked, QStringList{"ChkViewFilename"});
    QVERIFY(tab);
    QCOMPARE(separator_text, QStringLiteral("|"));
    QVERIFY(!other_open);
    QCOMPARE(other_back, SysColor(kSysButtonFace));
  }

  void otherOpensItsBoxWithItsTextSelected() {
    SaveWindow window;
    // The window is built directly, without Run, so Other can be driven without a modal loop.
    QVERIFY(window.Initialize(&main_->view(), FileListWindow::AllColumns()));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* other = window.findChild<QLineEdit*>("txtOther");
    window.findChild<QRadioButton*>("optOther")->setChecked(true);
    QVERIFY(other->isEnabled());
    QCOMPARE(other->palette().color(QPalette::Base), SysColor(kSysWindow));
    other->setFocus(Qt::MouseFocusReason);
    // A mouse-reason focus selects all of Other's text. QTRY waits for the selection to follow the
    // focus event.
    QTRY_COMPARE(other->selectedText(), QStringLiteral("|"));
    window.findChild<QRadioButton*>("optComma")->setChecked(true);
    QVERIFY(!other->isEnabled());
  }

  void escapeClosesWithoutSaving() {
    main_->Select({0});
    const QString target = out_.path() + "/escaped.txt";
    ModalAnswerer answers;
    answers.Type("frmSave", "txtFile", target);
    answers.Do("frmSave", [](QWidget* window) {
      auto* box = window->findChild<QLineEdit*>("txtFile");
      box->setFocus();
      // Esc in the file box closes the window without writing the target.
      QTest::keyClick(box, Qt::Key_Escape);
    });
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QVERIFY(!QFile::exists(target));
  }

  void theFileDialogStartsInWorkDirAndKeepsTheChosenFolder() {
    FixtureFolder start;
    SetRegistryValue(setting::kWorkDir, start.pathBytes() + "/");
    QString directory, chosen;
    ModalAnswerer answers;
    answers.Press("frmSave", "comFile");
    answers.Do("dlgFile", [&](QWidget* dialog) {
      directory = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
    });
    answers.Type("dlgFile", "fileNameEdit", out_.path() + "/chosen");
    answers.Press("dlgFile", "OkButton");
    answers.Do("frmSave", [&](QWidget* window) {
      chosen = window->findChild<QLineEdit*>("txtFile")->text();
    });
    answers.Press("frmSave", "comDone");
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(directory, start.path());
    // A name typed without an extension gets ".txt" added, and WorkDir becomes the chosen file's
    // folder plus "/".
    QCOMPARE(chosen, out_.path() + "/chosen.txt");
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), out_.pathBytes() + "/");
  }

  void cancellingTheFileDialogChangesNothing() {
    SetRegistryValue(setting::kWorkDir, folder_.pathBytes() + "/");
    QString chosen = "unread";
    ModalAnswerer answers;
    answers.Type("frmSave", "txtFile", "typed.txt");
    answers.Press("frmSave", "comFile");
    // Cancelling keeps the typed name and the stored WorkDir.
    answers.Press("dlgFile", "CancelButton");
    answers.Do("frmSave", [&](QWidget* window) {
      chosen = window->findChild<QLineEdit*>("txtFile")->text();
    });
    answers.Press("frmSave", "comDone");
    Run();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(chosen, QStringLiteral("typed.txt"));
    QCOMPARE(GetRegistryValue(setting::kWorkDir, {}), folder_.pathBytes() + "/");
  }

  void initializeRefusesAMissingListOrShortFlags() {
    SaveWindow window;
    QVERIFY(!window.Initialize(nullptr, FileListWindow::AllColumns()));
    // The log is cleared here, so the check below covers only the refusal of the nine short flags.
    TestProgram::RemoveErrorLog();
    const uint8_t short_flags[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    QVERIFY(!window.Initialize(&main_->view(), short_flags));
    // A refused Initialize leaves CForm false.
    QVERIFY(!window.CForm);
    QVERIFY(TestProgram::ErrorLogText().contains("frmSave"));
    // The command shows no window without a list, or when Initialize refuses.
    SaveWindow::Run(main_.get(), nullptr, FileListWindow::AllColumns());
    SaveWindow::Run(main_.get(), &main_->view(), short_flags);
    QVERIFY(ModalAnswerer::VisibleWindow("frmSave") == nullptr);
  }
};

TENVIK_PROGRAM_TEST_MAIN(SaveWindowTest)
#include "save_window_test.moc"
