/*
 * Opens each window that the layout tests picture, over small fixture files run through the real
 * engine, and hands it to the caller's visit callback with a name for its picture. The match
 * viewer only appears as a modal window during a find run, so it is visited from inside the modal
 * answerer's callback, before its Skip File button is pressed. The other windows are built or
 * displayed directly once their data is ready. OpenUndo and OpenStatistics delete their window
 * before their fixtures go out of scope.
 */
#include "layout/window_openers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "dialogs/properties_window.h"
#include "dialogs/statistics_window.h"
#include "review/match_window.h"
#include "review/results_window.h"
#include "review/review_fixture.h"
#include "review/undo_window.h"
#include "services/errors/data_folder.h"
#include "support/fixture_folder.h"
#include "support/modal_answerer.h"
#include "support/review_test_owner.h"
#include "support/test_program.h"

using namespace tenvik::program;

namespace tenvik::testing {

namespace {
// Default-built column flags, passed to both FindFiles calls here.
const ColumnFlags kNoColumns{};
}  // namespace

// Names the window frmMain and shows it at a fixed place and size, so windows displayed beside it
// have an owner on screen.
StandInMainWindow::StandInMainWindow() {
  window.setObjectName(QStringLiteral("frmMain"));
  window.setGeometry(20, 40, 600, 500);
  window.show();
}

// frmMatch over a file with matches, in text and then hexadecimal layout.
void OpenMatchViewer(const WindowVisit& visit) {
  ReviewFixture review;
  review.folder.Write("picture.txt", ViewerPictureText());
  review.Prepare("alpha", "omega");
  ModalAnswerer answers;
  // The answers are queued before Find, because Find does not return until the viewer has been
  // answered. The viewer is pictured first in its text layout, then again after the hexadecimal
  // box is ticked and repainted.
  answers.Do(kViewer, [&](QWidget* window) {
    MatchWindow* viewer = Viewer(window);
    PaintNow(viewer);
    viewer->controls().comNext->click();
    visit(window, "frmMatch-text");
    viewer->controls().chkHexa->setChecked(true);
    PaintNow(viewer);
    visit(window, "frmMatch-hex");
  });
  answers.Press(kViewer, "comSkipFile");
  review.Find();
  // Fails with the answerer's own message if the viewer never opened or an answer was left unused.
  QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
}

// frmResult after a find run whose three lists hold a file each: matched,
// not matched, and in error (deleted after it was listed).
void OpenResults(const WindowVisit& visit) {
  TestProgram program;
  FixtureFolder folder;
  ReviewTestOwner owner(program.engine());
  folder.Write("matched.txt", "alpha beta alpha\n");
  folder.Write("not matched.txt", "gamma\n");
  const QByteArray vanished = folder.Write("vanished.txt", "alpha\n");
  Engine& engine = program.engine();
  engine.FindFiles(ScanList, "1" + folder.pathBytes() + "/*.txt", kNoColumns);
  engine.SetState(ScanList, -1, 1);
  // The file is removed after the scan list is built and before the find runs, so the run lists it
  // under errors.
  QFile::remove(QFile::decodeName(vanished));
  engine.AddStringPair("alpha", "x");
  engine.SetState(StringPairList, -1, 1);
  FindOptions options;
  options.reportFile = folder.File("run.rep");
  const int32_t result = engine.FindString(options);
  ResultsWindow window(program.app());
  // Initialize takes the find's result and the report it wrote.
  QVERIFY(window.Initialize(&owner, result, options.reportFile));
  window.show();
  visit(&window, "frmResult");
}

// frmUndo after a replace run with undo on over three files.
void OpenUndo(const WindowVisit& visit) {
  TestProgram program;
  FixtureFolder folder;
  ReviewTestOwner owner(program.engine());
  Engine& engine = program.engine();
  engine.SetUndoFile(UndoListPath());
  for (const char* name : {"a.txt", "sub/b.txt", "c.txt"}) folder.Write(name, "alpha\n");
  engine.FindFiles(ScanList, "1" + folder.pathBytes() + "/*.txt", kNoColumns);
  engine.SetState(ScanList, -1, 1);
  engine.AddStringPair("alpha", "omega");
  engine.SetState(StringPairList, -1, 1);
  ReplaceOptions options;
  options.undo = true;
  engine.ReplaceString(options);
  QPointer<UndoWindow> window = OpenUndoWindow(program.app(), &owner);
  visit(window, "frmUndo");
  // The window may already be gone, so the QPointer is checked first. Deferred deletes are then
  // run, so the window is freed before the program and folder it uses are destroyed.
  if (window != nullptr) window->Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OpenProperties(const WindowVisit& visit) {
  StandInMainWindow owner;
  FixtureFolder folder;
  const QByteArray path = folder.Write("report of the year.txt", "alpha\nbeta\n");
  visit(PropertiesWindow::Display(&owner.window, path), "frmProperties");
  delete PropertiesWindow::Display(&owner.window, path);
}

void OpenStatistics(const WindowVisit& visit) {
  TestProgram program;
  StandInMainWindow owner;
  FixtureFolder folder;
  const QByteArray path = folder.Write("counted.txt", "one two three\r\nfour five\r\n");
  // The engine's size, word and line counts for the file are what the window shows.
  const WordCounts counts = program.engine().get_word_count(path);
  StatisticsWindow* window = StatisticsWindow::Display(&owner.window, QString::fromUtf8(path),
                                                       counts.size, counts.words, counts.lines);
  visit(window, "frmStatistics");
  delete window;
}

}  // namespace tenvik::testing
