#pragma once
// Pictures of windows for looking at them: when TENVIK_CAPTURE_DIR names a
// folder, CaptureWindow saves the window's picture there as <name>.png
// (run a test under xvfb-run with QT_QPA_PLATFORM=xcb to see real fonts).
class QScreen;
class QWidget;

namespace tenvik::testing {

void CaptureWindow(QWidget* window, const char* name);
// The whole screen as it shows, frames and all (under a window manager).
void CaptureScreen(QScreen* screen, const char* name);

}  // namespace tenvik::testing
