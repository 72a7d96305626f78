#pragma once
// A resizable window's use of its resizer: set up while the window loads
// (InitResizerObj) and applied at each resize (Form_Resize), with the
// window's busy flag keeping a resize from re-entering itself.
#include <QWidget>
#include <functional>
#include <memory>

#include "services/layout/resizer.h"

namespace tenvik::program {

// A resizer over `window` with all four follow flags, reporting to the
// program's error object. The window never becomes smaller than it is now
// (or than the screen's available area, where it is larger);
// when the resizer cannot be set up, the window keeps its size for good
// (a fixed border). Failures are reported as `module`'s InitResizerObj.
std::unique_ptr<Resizer> InitResizerObj(QWidget* window, const char* module);

// Where the window with its frame is larger than the available area of its
// screen, its least size (the resizer's too) and its size come down to fit.
void FitLeastSizeToScreen(QWidget* window, Resizer& resizer);
// Where `fits` is smaller than the window, its least size (the resizer's
// too) and its size come down to `fits`.
void FitLeastSizeTo(QWidget* window, Resizer& resizer, QSize fits);
// A window whose lists take the change of its height: where other windows
// leave it no room, it may be made lower (squeeze.h), down to four fifths
// of its least height now (its lists show fewer rows), by lowering its
// least size.
void AllowLowerByResizer(QWidget* window, Resizer& resizer);

// Moves the controls to the window's new size unless `resizing` is set,
// then runs `after` and lets pending events through; `resizing` is set
// meanwhile and clear afterwards. Failures are reported as `module`'s
// Form_Resize.
void ApplyResize(Resizer* resizer, bool& resizing, const char* module,
                 const std::function<void()>& after = {});

class SplitterBar;
// The same for a window with a splitter bar: while the window is neither
// minimised nor maximised, the bar then comes back within its margins and
// the panels beside it follow.
void ApplyResize(Resizer* resizer, bool& resizing, const char* module, SplitterBar* splitter);

}  // namespace tenvik::program
