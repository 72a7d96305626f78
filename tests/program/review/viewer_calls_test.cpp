// The match viewer during a review of a large file, run from the main
// window: while one of its own engine calls runs (a rebuild of the view, a
// bulk selection, a count after a match's tick), the events a user sends
// meanwhile (clicks on its buttons and list, Enter in the row width box,
// a resize, repaints) arrive at the call's polls. None of them may call the
// engine inside that call: every engine call is watched with the callback
// depth it is made at. Afterwards what the viewer shows agrees with the
// engine.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "main_window/main_window.h"
#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "services/application.h"
#include "services/engine/callback_frame.h"
#include "services/general/program_values.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "support/fixture_folder.h"
#include "support/main_window_fixture.h"
#include "support/modal_answerer.h"
#include "support/program_test_main.h"
#include "support/queued_input.h"
#include "support/scripted_host.h"
#include "support/test_program.h"

using namespace tenvik::program;
using namespace tenvik::testing;

namespace {

// Every line holds a match: the view's rebuild, the counts of the match
// list and its bulk selection all poll many times.
constexpr int kLines = 20000;

// The depth of the review callback the viewer waits in.
constexpr int kReviewDepth = 1;

}  // namespace

class ViewerCallsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestProgram::RemoveErrorLog(); }

  void noCallInsideTheViewersOwnCalls() {
    FixtureFolder folder;
    folder.Write("big.txt", QByteArray("a line with alpha\n").repeated(kLines));
    MainWindowFixture w;
    Engine& engine = w.app().engine();
    w->VL_File->SetCount(engine.FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt",
                                          ProgramColumnFlags(), QByteArray()));
    w->VL_File->SelectAll();
    w->VL_File->SetAll();
    engine.AddStringPair("alpha", "omega");
    engine.SetState(StringPairList, 0, 1);
    w->VL_String->SetCount(1);
    w->VL_String->SetAll();
    w->ui.chkPrompt->setChecked(true);

    // Each engine call made inside a callback of another call than the
    // review's: one inside the viewer's own call.
    int nested = 0;
    engine.SetCallWatch([&] {
      if (EngineCallingBack::Depth() > kReviewDepth) ++nested;
    });

    MatchWindow* viewer = nullptr;
    // Armed before each of the viewer's commands: the user's events, sent
    // at the first poll of the command's engine calls.
    bool send = false;
    int commands_polled = 0;
    PollStepsHost host(w.app());
    host.at_poll = [&](int) {
      if (!send || viewer == nullptr) return;
      send = false;
      ++commands_polled;
      const MatchWindow::Controls& c = viewer->controls();
      viewer->view()->viewport()->update();
      viewer->matchList()->hWnd()->viewport()->update();
      QueueClick(c.chkHexa);
      QueueClick(c.comHexNbr);
      QueueKey(c.txtHexNbr, Qt::Key_Return);
      QueueClick(c.comNext);
      QueueClick(c.ComInvert);
      QueueClick(viewer->matchList()->hWnd()->viewport());
      QueueKey(viewer->matchList()->hWnd(), Qt::Key_Space);
      QueueClick(viewer->view()->viewport());
      QueueClick(c.comSave);
      QMetaObject::invokeMethod(
          viewer, [viewer] { viewer->resize(viewer->width() + 8, viewer->height() + 8); },
          Qt::QueuedConnection);
    };
    auto command = [&](const std::function<void()>& act) {
      send = true;
      act();
      QCoreApplication::processEvents();  // what was held back comes now
    };

    ModalAnswerer answers;
    QString line_label, engine_lines;
    bool hex_shown = false, hex_laid_out = false;
    int frames_before = 0, frames_after = 0;
    answers.Do("frmMatch", [&](QWidget* window) {
      viewer = qobject_cast<MatchWindow*>(window);
      const MatchWindow::Controls& c = viewer->controls();
      command([&] { c.chkHexa->click(); });  // rebuilt in rows of 16, the window shut
      command([&] {
        c.txtHexNbr->setText("8");
        c.comHexNbr->click();  // Apply: rebuilt, the window open
      });
      command([&] {
        c.txtHexNbr->setFocus();
        c.txtHexNbr->setText("32");
        QTest::keyClick(c.txtHexNbr, Qt::Key_Return);
      });
      command([&] { c.ComDeselectAll->click(); });
      command([&] { QTest::keyClick(viewer->matchList()->hWnd(), Qt::Key_Space); });
      // What the viewer shows is what the engine has.
      line_label = c.labLine->text();
      engine_lines = QString::number(engine.get_view_line_count()) + " lines";
      hex_shown = c.chkHexa->isChecked();
      hex_laid_out = engine.get_view_hex_width() == 32;
      frames_before = viewer->view()->framesPainted();
      viewer->view()->viewport()->repaint();
      frames_after = viewer->view()->framesPainted();
    });
    answers.Press("frmMatch", "comSkipAll");
    answers.Do("frmResult", [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
    w->ui.comStringReplace->click();
    QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
    engine.SetCallWatch({});

    QCOMPARE(commands_polled, 5);
    QCOMPARE(nested, 0);
    QVERIFY(hex_shown);
    QVERIFY(hex_laid_out);
    QCOMPARE(line_label, engine_lines);
    QCOMPARE(frames_after, frames_before + 1);
    QCOMPARE(folder.Read("big.txt"), QByteArray("a line with alpha\n").repeated(kLines));
  }
};

TENVIK_PROGRAM_TEST_MAIN(ViewerCallsTest)
#include "viewer_calls_test.moc"
