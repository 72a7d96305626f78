/*
 * Helpers and a fixture for match viewer tests that drive reviews through the real engine. The
 * fixture's constructor shows an owner window standing for the main window and registers the
 * viewer's reviewer with the engine host. A test then calls Prepare to fill the scan and
 * string-pair lists, and Replace or Find to run. Both runs go through Running, which shows the
 * progress monitor over the owner, keeps list views from querying the engine while the run lasts,
 * then shuts the monitor and re-enables the owner.
 */
#include "review/review_fixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/owner_gate.h"

namespace tenvik::testing {

using namespace tenvik::program;

MatchWindow* Viewer(QWidget* window) { return qobject_cast<MatchWindow*>(window); }

void PaintNow(MatchWindow* viewer) {
  // A window shown but not exposed yet (a busy machine) paints nothing.
  (void)QTest::qWaitForWindowExposed(viewer);
  // A synchronous repaint, so the engine has painted the current page before a test reads it.
  viewer->view()->viewport()->repaint();
}

QPoint PointOnMatch(Engine& engine, MatchViewWidget* view, int match) {
  (void)QTest::qWaitForWindowExposed(view->window());
  view->viewport()->repaint();
  const QRect client = view->viewport()->rect();
  // Samples every second pixel, row by row from the top left; a 100x50 viewport takes at most
  // 25*50 = 1250 hit tests, and the first hit is the topmost sampled point.
  for (int y = 1; y < client.height(); y += 2) {
    for (int x = 1; x < client.width(); x += 2) {
      if (engine.hit_test_view(x, y) == match) return {x, y};
    }
  }
  return {-1, -1};
}

QByteArray ViewerPictureText() {
  QByteArray text;
  text += "Tenvik130 match viewer: every alpha is a match.\n";
  text += "\tindented by a TAB, then alpha and caf\xc3\xa9 (UTF-8)\n";
  text += "bytes that are not UTF-8: \xff\xfe, then ALPHA\n";
  // Every third line from 6 to 39, twelve lines in all, holds a match.
  for (int i = 4; i <= 40; ++i) {
    text += "line " + QByteArray::number(i) + (i % 3 == 0 ? " with alpha" : " without") + "\n";
  }
  // The last match starts 300 bytes into its line.
  text += QByteArray(300, '-') + " alpha at the end of a long line\n";
  return text;
}

QByteArray FourMatchLines() { return "alpha one\nalpha two\nalpha three\nalpha four\n"; }

void FocusOnNextMatch(MatchWindow* viewer) {
  QTRY_VERIFY(QGuiApplication::focusWindow() == viewer->windowHandle());
  viewer->controls().comNext->setFocus(Qt::TabFocusReason);
}

ReviewFixture::ReviewFixture() : reviewer(program.app(), &owner) {
  owner.setObjectName(QStringLiteral("frmMain"));
  owner.setCentralWidget(new QPushButton(QStringLiteral("Replace")));
  owner.setGeometry(60, 40, 1000, 700);
  owner.show();
  // Set only after the owner is shown, so a review opened by a run has its owner in place.
  program.app().engineHost().SetMatchReviewer(&reviewer);
}

ReviewFixture::~ReviewFixture() {
  // The viewer goes while the engine it painted for is still there.
  delete MatchViewerReviewer::LoadedViewer();
  program.app().monitor().Shutdown();
  OwnerGate::SetEnabled(&owner, true);
}

void ReviewFixture::Prepare(const QByteArray& find, const QByteArray& replace) {
  const ColumnFlags no_columns{};
  engine().FindFiles(ScanList, "0" + folder.pathBytes() + "/*.txt", no_columns);
  engine().SetState(ScanList, -1, 1);
  engine().AddStringPair(find, replace);
  engine().SetState(StringPairList, -1, 1);
}

template <class Run>
int32_t ReviewFixture::Running(Run&& run) {
  ProgressMonitor& monitor = program.app().monitor();
  monitor.Delay(2000, QStringLiteral("Replace strings"), QStringLiteral("Now replacing"), &owner,
                false, false);
  // The run commands keep the lists from asking the engine meanwhile.
  VirtualListView::SuspendEnginePainting(true);
  // Engine painting resumes only after the run has returned its answer.
  const int32_t answer = run();
  VirtualListView::SuspendEnginePainting(false);
  monitor.Shutdown();
  OwnerGate::SetEnabled(&owner, true);
  return answer;
}

int32_t ReviewFixture::Replace() {
  return Running([&] {
    ReplaceOptions options;
    options.review = true;
    options.undo = false;
    return engine().ReplaceString(options);
  });
}

int32_t ReviewFixture::Find() {
  return Running([&] {
    FindOptions options;
    options.review = true;
    return engine().FindString(options);
  });
}

}  // namespace tenvik::testing
