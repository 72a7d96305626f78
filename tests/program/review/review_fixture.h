#pragma once
// A review as the main window runs one: the test program with its engine,
// a fixture folder, an owner window standing for the main window, and the
// match viewer set as the engine host's reviewer. Runs go through the real
// engine (ReplaceString / FindString with review on) and arm the progress
// monitor over the owner the way the run commands do.
#include <QByteArray>
#include <QMainWindow>
#include <QPoint>
#include <QString>

#include "review/match_reviewer.h"
#include "support/fixture_folder.h"
#include "support/test_program.h"

namespace tenvik::program {
class MatchViewWidget;
class MatchWindow;
}  // namespace tenvik::program

namespace tenvik::testing {

// The viewer's name, for the modal answerer's steps.
inline const QString kViewer = QStringLiteral("frmMatch");
// The window an answerer step hands over, as the viewer.
program::MatchWindow* Viewer(QWidget* window);
// Lets the view paint now, so what the engine painted is what a test reads.
void PaintNow(program::MatchWindow* viewer);
// A point of the view's client area where the engine painted match
// `match` (painted now); (-1, -1) when it is not on the page.
QPoint PointOnMatch(program::Engine& engine, program::MatchViewWidget* view, int match);
inline bool MatchPainted(program::Engine& engine, program::MatchViewWidget* view, int match) {
  return PointOnMatch(engine, view, match).x() >= 0;
}

// A text for pictures of the viewer: several lines, a long one, UTF-8,
// bytes that are not UTF-8, a TAB, and matches of "alpha" on the first page.
QByteArray ViewerPictureText();

// One match a line, four lines: "alpha one" to "alpha four".
QByteArray FourMatchLines();
// Gives "Next match" the focus as Tab does, once the viewer is the active
// window (keys typed then reach it).
void FocusOnNextMatch(program::MatchWindow* viewer);

class ReviewFixture {
 public:
  ReviewFixture();
  ~ReviewFixture();

  program::Engine& engine() { return program.engine(); }

  // Every "*.txt" file of the folder in the scan list, selected, and one
  // selected string pair.
  void Prepare(const QByteArray& find, const QByteArray& replace);
  // A replace run (undo off) or a find run with review on.
  int32_t Replace();
  int32_t Find();

  TestProgram program;
  FixtureFolder folder;
  QMainWindow owner;
  program::MatchViewerReviewer reviewer;

 private:
  template <class Run>
  int32_t Running(Run&& run);
};

}  // namespace tenvik::testing
