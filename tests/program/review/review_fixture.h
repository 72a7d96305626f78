#pragma once
// A review as the main window runs one: the test program with its engine,
// a fixture folder, an owner window standing for the main window, and the
// match viewer set as the engine host's reviewer. Runs go through the real
// engine (ReplaceString / FindString with review on) and arm the progress
// monitor over the owner the way the run commands do.
#include <QByteArray>
#include <QMainWindow>
#include <QString>

#include "review/match_reviewer.h"
#include "support/fixture_folder.h"
#include "support/test_program.h"

namespace tenvik::testing {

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
