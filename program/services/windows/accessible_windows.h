#pragma once
// The program's windows made of a plain QWidget (tool windows, the undo and
// progress windows) are told to a screen reader as windows: Qt would
// present such a top-level widget as a "filler" (a client area), which a
// reader does not announce as a window one can switch to.
namespace tenvik::program {

// Installs this once for the application; later calls do nothing.
void ExposePlainWindowsAsWindows();

}  // namespace tenvik::program
