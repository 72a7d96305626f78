// frmOptions: the editor command stored in "Editor" (and in force) by Done
// and Enter, left alone by Esc and the close box; More/Less; browsing for
// the editor program in the file dialog from "WorkDir".
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "dialogs/options_window.h"
#include "services/general/editor_command.h"
#include "services/general/program_values.h"
#include "services/settings/settings.h"
#include "services/windows/twips.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/window_capture.h"

using namespace tenvik::program;
using tenvik::testing::CaptureWindow;
using tenvik::testing::FixtureFolder;
using tenvik::testing::ModalAnswerer;

namespace {

// Removes the named key from the per-user native QSettings store. The Esc and close-box rows below
// expect "Editor" to read back as absent afterwards, which holds only if this removal reaches the
// same store that GetRegistryValue reads.
void ForgetSetting(const QString& name) {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Mervo Software", "Tenvik130").remove(name);
}

// The "(absent)" default tells a missing key apart from an empty value. For example, the
// empty-command row expects an empty QByteArray here, while the Esc row expects the bytes
// "(absent)".
QByteArray Stored(const QString& name) { return GetRegistryValue(name, "(absent)"); }

// Presses the browse button once the answering step has returned, so that
// the answerer is free to answer the file dialog it opens.
void PressBrowseLater(QWidget* window) {
  // The button is looked up now, while the window surely exists. The zero-delay timer queues the
  // click behind the current event, so the click runs only after this callback has returned.
  QTimer::singleShot(0, window->findChild<QPushButton*>("comEditor"), &QPushButton::click);
}

}  // namespace

// QtTest runs init before each slot. Each test therefore starts with neither setting stored and
// with "xdg-open %F" as the command in force.
class OptionsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ForgetSetting(setting::kEditor);
    ForgetSetting(setting::kWorkDir);
    // EditorCommand() returns an assignable reference. The window is expected to show this value
    // on opening, and it must still hold this value whenever a row is not saved.
    EditorCommand() = QStringLiteral("xdg-open %F");
  }

  // Each row gives the text typed into txtEditor, the way the window is closed, and whether that
  // text should reach both the setting and the command in force. "close" calls QWidget::close, as
  // the close box does.
  void savedOnlyByDoneAndEnter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Done") << "kate %F" << "comDone" << true;
    QTest::newRow("Enter") << "gedit --new-window %F" << "Enter" << true;
    // Saving an empty command stores empty bytes rather than removing the key, so Stored returns
    // "" and not "(absent)".
    QTest::newRow("an empty command is saved as it is") << "" << "comDone" << true;
    QTest::newRow("Escape after a change") << "vim %F" << "Escape" << false;
    QTest::newRow("the close box after a change") << "vim %F" << "close" << false;
  }

  void savedOnlyByDoneAndEnter() {
    QFETCH(QString, typed);
    QFETCH(QString, closeBy);
    QFETCH(bool, saved);
    QWidget main_window;
    ModalAnswerer answers;
    QString shown;
    // The answers run in the order they are queued. This first step must read the box before the
    // Type step replaces its text.
    answers.Do("frmOptions", [&](QWidget* window) {
      shown = window->findChild<QLineEdit*>("txtEditor")->text();
    });
    answers.Type("frmOptions", "txtEditor", typed);
    answers.Do("frmOptions", [&](QWidget* window) {
      // The Enter and Esc keys go to txtEditor rather than to the window, so they arrive where a
      // user's focus would be.
      if (closeBy == "comDone") window->findChild<QPushButton*>("comDone")->click();
      else if (closeBy == "close") window->close();
      else QTest::keyClick(window->findChild<QWidget*>("txtEditor"),
                           closeBy == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    // The queued answers act on the window while this call shows it. The checks that follow read
    // only what closing left behind.
    OptionsWindow::ShowOptions(&main_window);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(shown, QStringLiteral("xdg-open %F"));
    // Worked case: the "Done" row stores the bytes "kate %F". The Escape row finds the key that
    // init removed still absent.
    QCOMPARE(Stored(setting::kEditor), saved ? typed.toUtf8() : QByteArray("(absent)"));
    // The command in force must change together with the stored value, so a saved command applies
    // at once.
    QCOMPARE(EditorCommand(), saved ? typed : QStringLiteral("xdg-open %F"));
    // QTRY_VERIFY keeps processing events until frmOptions has left the registry of loaded forms,
    // or until it times out.
    QTRY_VERIFY(IsFormLoaded("frmOptions") == nullptr);
  }

  void opensCollapsedAndMoreShowsTheUsagePanel() {
    OptionsWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* more = window.findChild<QPushButton*>("comMore");
    QCOMPARE(more->text(), QStringLiteral("More >>"));
    const int collapsed = window.height();
    // Each twip figure is converted on its own before subtracting. Converting the difference of
    // 1200 twips in one step could round to a different pixel count.
    QCOMPARE(collapsed, TwipsToPixels(5055) - TwipsToPixels(3855));
    CaptureWindow(&window, "options_collapsed");
    more->click();
    QCOMPARE(more->text(), QStringLiteral("Less <<"));
    // The panel adds back exactly TwipsToPixels(3855) pixels, so two clicks return the window to
    // its collapsed height.
    QCOMPARE(window.height(), collapsed + TwipsToPixels(3855));
    // A valid bounding rectangle of the visible region means part of Label2 is actually on screen,
    // not merely flagged visible.
    QVERIFY(window.findChild<QLabel*>("Label2")->visibleRegion().boundingRect().isValid());
    CaptureWindow(&window, "options_usage");
    more->click();
    QCOMPARE(more->text(), QStringLiteral("More >>"));
    QCOMPARE(window.height(), collapsed);
  }

  void browsingStartsInWorkDirAndTakesTheChosenProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("command");  // "%1": the program's full path
    // "%1" is replaced by the full path of the chosen program, and no "%F" is appended. A path
    // that holds a blank is wrapped in double quotes.
    QTest::newRow("a plain path, no placeholder added") << "bin/ed" << "%1";
    QTest::newRow("a path with a blank is quoted") << "My Editor/ed" << "\"%1\"";
  }

  void browsingStartsInWorkDirAndTakesTheChosenProgram() {
    QFETCH(QString, program);
    QFETCH(QString, command);
    FixtureFolder folder;
    const QString chosen = QFile::decodeName(folder.Write(program, "#!/bin/sh\n"));
    const QString start = folder.path() + "/start";
    QDir().mkpath(start);
    // The value is stored with a trailing "/". The dialog's absolutePath is then expected to equal
    // start without the slash.
    QVERIFY(SetRegistryValue(setting::kWorkDir, QFile::encodeName(start + "/")));
    QWidget main_window;
    ModalAnswerer answers;
    QString started_in;
    QString title;
    answers.Do("frmOptions", PressBrowseLater);
    answers.Do("dlgFile", [&](QWidget* dialog) {
      started_in = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
      title = dialog->windowTitle();
    });
    answers.Type("dlgFile", "fileNameEdit", chosen);
    answers.Press("dlgFile", "OkButton");
    QString in_box;
    answers.Do("frmOptions", [&](QWidget* window) {
      in_box = window->findChild<QLineEdit*>("txtEditor")->text();
      // Esc leaves "Editor" unsaved. WorkDir, however, was already written when the program was
      // chosen, as the last check shows.
      QTest::keyClick(window->findChild<QWidget*>("txtEditor"), Qt::Key_Escape);
    });
    OptionsWindow::ShowOptions(&main_window);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(started_in, start);
    QCOMPARE(title, QStringLiteral("Select a File Editor Application"));
    QCOMPARE(in_box, command.arg(chosen));
    // Despite the quotes in the blank row, parsing the box's text must still yield the whole path
    // as the program.
    QCOMPARE(parse_editor_command(in_box, "/tmp/a.txt").program, chosen);
    // WorkDir becomes the folder of the chosen program plus "/". For "bin/ed", that is the
    // fixture's "bin/" folder.
    QCOMPARE(Stored(setting::kWorkDir), QFile::encodeName(QFileInfo(chosen).path() + "/"));
  }

  void cancellingTheDialogChangesNothing_data() {
    QTest::addColumn<bool>("workDir");
    QTest::newRow("from WorkDir") << true;
    QTest::newRow("without WorkDir, from the home folder") << false;
  }

  void cancellingTheDialogChangesNothing() {
    QFETCH(bool, workDir);
    FixtureFolder folder;
    // When the row has no WorkDir, the key stays absent because init removed it.
    if (workDir) QVERIFY(SetRegistryValue(setting::kWorkDir, folder.pathBytes() + "/"));
    // The stored value is captured before the dialog opens. Comparing against it afterwards covers
    // both the set case and the "(absent)" case.
    const QByteArray stored_before = Stored(setting::kWorkDir);
    QWidget main_window;
    ModalAnswerer answers;
    answers.Do("frmOptions", PressBrowseLater);
    // The dialog is first looked at: a button pressed while it is still
    // being shown (its placement lets events through) would not end it.
    QString started_in;
    answers.Do("dlgFile", [&](QWidget* dialog) {
      started_in = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
    });
    answers.Press("dlgFile", "CancelButton");
    QString in_box;
    answers.Do("frmOptions", [&](QWidget* window) {
      in_box = window->findChild<QLineEdit*>("txtEditor")->text();
      window->close();
    });
    OptionsWindow::ShowOptions(&main_window);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    // Without WorkDir, the dialog must open in HomeFolder(). That folder is normalised through
    // QDir so it compares equal to directory().absolutePath().
    QCOMPARE(started_in, workDir ? folder.path() : QDir(QFile::decodeName(HomeFolder())).absolutePath());
    QCOMPARE(in_box, QStringLiteral("xdg-open %F"));
    QCOMPARE(Stored(setting::kWorkDir), stored_before);
  }
};

TENVIK_PROGRAM_TEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
