// One whole session as a user lives it, offscreen on the real windows and
// the real engine: browse to a folder, apply "*.txt", add the listed files
// to the scan list, type two string pairs, Replace with review, keep some
// matches and drop others in the match viewer, read the results window,
// then restore every file from the undo window. Every step is checked on
// screen and on disk.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "main_window/tab_control.h"
#include "review/match_window.h"
#include "review/result_list_panel.h"
#include "review/results_window.h"
#include "review/undo_window.h"
#include "services/application.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/owner_gate.h"
#include "services/windows/window_registry.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/test_program.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

const QString kViewer = QStringLiteral("frmMatch");
const QByteArray kA = "alpha one, alpha two\n";
const QByteArray kB = "beta alpha\n";
const QByteArray kD = "nothing here\n";

}  // namespace

class SessionTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void aReviewedReplaceUndone() {
    FixtureFolder folder;
    folder.Write("a.txt", kA);
    folder.Write("b.txt", kB);
    folder.Write("c.log", "alpha\n");
    folder.Write("d.txt", kD);
    MainWindowFixture w(Settings{{"Columns", "1111111111"}});
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    MainControls& ui = w->ui;

    // Browse to the folder and apply "*.txt": three files listed.
    ui.cboFullPath->setEditText(folder.path());
    ui.comGo->click();
    ui.cboFolderFile->setEditText("*.txt");
    ui.comFilter->click();
    QCOMPARE(ui.labListCnt->text(), QString("3 object(s)"));

    // All of them into the scan list, selected.
    ui.comListSelAll->click();
    ui.comListAdd->click();
    QCOMPARE(ui.labFileCnt->text(), QString("3 object(s)"));
    if (ui.comFileSelAll->isEnabled()) ui.comFileSelAll->click();
    QCOMPARE(ui.labFileSel->text(), QString("3 selected"));

    // Two string pairs, typed and added, then ticked.
    ui.SSTab->SetTab(1);
    for (const auto& [find, replace] : {std::pair{"alpha", "omega"}, std::pair{"one", "1"}}) {
      ui.txtStringFind->setText(find);
      ui.txtStringReplace->setText(replace);
      QTest::mouseClick(ui.comStringAdd, Qt::LeftButton);
    }
    QTest::mouseClick(ui.comStringSelAll, Qt::LeftButton);
    QCOMPARE(ui.LabStringCnt->text(), QString("2 object(s)"));
    QCOMPARE(ui.LabStringSel->text(), QString("2 selected"));
    ui.chkPrompt->setChecked(true);

    // Replace with review: in a.txt keep the first "alpha" and drop the
    // second, keep "one"; in b.txt drop "alpha".
    ModalAnswerer answers;
    QStringList reviewed;
    const auto review = [&](const char* decision, int drop_row) {
      answers.Do(kViewer, [&reviewed, drop_row](QWidget* window) {
        auto* viewer = static_cast<MatchWindow*>(window);
        reviewed << window->windowTitle().section('/', -1).section('"', 0, 0) + " " +
                        QString::number(viewer->matchList()->GetCnt());
        if (drop_row < 0) return;
        viewer->matchList()->SetActiveItem(drop_row);
        QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_Space);
      });
      answers.Press(kViewer, decision);
    };
    review("comDoFile", 1);     // a.txt, "alpha": the second dropped
    review("comDoFile", -1);    // a.txt, "one"
    review("comSkipFile", -1);  // b.txt, "alpha"
    int matched = -1, no_match = -1, failed = -1;
    QString matched_count;
    answers.Do("frmResult", [&](QWidget* window) {
      auto* results = static_cast<ResultsWindow*>(window);
      VirtualListView* list = results->panel(ResultsWindow::kMatched)->view();
      matched = list->RowCount();
      no_match = results->panel(ResultsWindow::kNoMatch)->view()->RowCount();
      failed = results->panel(ResultsWindow::kFailed)->view()->RowCount();
      matched_count = list->AskText(0, kResultCount);
      QVERIFY(!OwnerGate::IsEnabled(&w.window()));
      static_cast<QDialog*>(window)->reject();
    });
    QTest::mouseClick(ui.comStringReplace, Qt::LeftButton);
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(reviewed, (QStringList{"a.txt 2", "a.txt 1", "b.txt 1"}));
    QCOMPARE(matched, 1);
    QCOMPARE(matched_count, QString("2"));
    QCOMPARE(no_match, 2);
    QCOMPARE(failed, 0);
    QVERIFY(OwnerGate::IsEnabled(&w.window()));
    QCOMPARE(folder.Read("a.txt"), QByteArray("omega 1, alpha two\n"));
    QCOMPARE(folder.Read("b.txt"), kB);
    QCOMPARE(folder.Read("d.txt"), kD);

    // File, "Undo last changes": the undo window lists a.txt; Restore
    // brings back its bytes.
    w->MenuItem("M_File_Undo")->trigger();
    QPointer<UndoWindow> undo = qobject_cast<UndoWindow*>(IsFormLoaded("frmUndo"));
    QVERIFY(undo != nullptr && undo->isVisible());
    QCOMPARE(undo->VL_Undo()->GetCnt(), 1);
    QString restored_title;
    answers.Do("frmMsgBox", [&](QWidget* box) { restored_title = box->windowTitle(); });
    answers.Press("frmMsgBox", "ComOK");
    undo->findChild<QPushButton*>("ComOk")->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    QCOMPARE(restored_title, QString("Undo results"));
    QCOMPARE(folder.Read("a.txt"), kA);
    QCOMPARE(folder.Read("b.txt"), kB);
    undo->close();
  }
};

TENVIK_PROGRAM_TEST_MAIN(SessionTest)
#include "session_test.moc"
