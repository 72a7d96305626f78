#pragma once
// Every window of the program besides the main window, each opened the way
// its command opens it over small fixture data (the resizable ones through
// layout/window_openers.h) and handed to a visit while it is open; and the
// main window on each of its tabs. The window gallery looks at them, the
// reader's walk asks every node of each.
#include <vector>

#include "layout/window_openers.h"

namespace tenvik::testing {

struct GalleryWindow {
  const char* name;
  void (*open)(const WindowVisit&);
};

// In the gallery's order; each closes the window as its user does once
// the visit returns.
const std::vector<GalleryWindow>& EveryOtherWindow();

// The main window with a folder listed, its files in the scan list and a
// string pair: each tab, then each again with the list-file frames shown.
extern const GalleryWindow kMainWindowTabs;

}  // namespace tenvik::testing
