#pragma once
// Starting the workers that load and search a run's next files ahead.
#include <memory>

#include "drivers/driver_run.h"
#include "drivers/search_ahead.h"

namespace tenvik::drivers {

struct AheadRequest {
  bool list_form = false;
  const char* list_file = nullptr;  // the list-form run's list, read a second time
  // The run searches with the selected string pairs' find texts, with these forms.
  bool from_pairs = false;
  bool expression = false;
  bool caret = false;
  // A run that rewrites: files with a match are loaded again by the run
  // itself, which writes only from bytes it read; the work ahead serves the
  // files it leaves as they are.
  bool rewrites = false;
};

// Workers load and search the next files while the calling thread tells the
// host about the file in hand. Only for runs whose files are all treated
// alike whatever the host answers: no review, and the system's file
// operations (a test's count their calls in order). Null: the run does
// every file itself.
std::unique_ptr<SearchAhead> StartSearchAhead(DriverRun& run, const AheadRequest& request);

}  // namespace tenvik::drivers
