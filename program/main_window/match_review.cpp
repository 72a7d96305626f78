// The review of one file's matches during a run (the engine's review
// callback): the match viewer shows the file and answers the decision.
// Until the viewer is part of the program a review stops the run, as a
// viewer closed by its window box does.
#include "main_window/main_window.h"

namespace tenvik::program {

int32_t MainWindow::Review(const QString&, int32_t) { return kStopRun; }

}  // namespace tenvik::program
