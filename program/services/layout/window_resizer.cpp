/*
 * Sets up a window's resizer and applies it at each resize. InitResizerObj fixes the window's
 * least size at its loaded size, then lowers it to fit the screen through FitLeastSizeTo. That
 * function brings the resizer's InitW and InitH, the minimum size and the size down together.
 * AllowLowerByResizer feeds the same function from the squeeze logic. ApplyResize runs the resizer
 * under a busy flag, and its splitter form then re-places the bar and resizes the controls once
 * more.
 */
#include "services/layout/window_resizer.h"

#include <QCoreApplication>
#include <algorithm>

#include "services/errors/report_error.h"
#include "services/layout/splitter_bar.h"
#include "services/windows/screen_area.h"
#include "services/windows/squeeze.h"

namespace tenvik::program {

namespace {

constexpr double kLeastShare = 0.8;

}  // namespace

std::unique_ptr<Resizer> InitResizerObj(QWidget* window, const char* module) {
  auto resizer = std::make_unique<Resizer>();
  RunTrapped({module, "InitResizerObj", "Error Initializing Resizer Object"}, [&] {
    resizer->MyError = &ProgramErrors();
    resizer->Frm = window;
    if (resizer->Initialize(true, true, true, true)) {
      // The window as loaded becomes its least size; when Initialize fails, the window is fixed at
      // this size instead.
      window->setMinimumSize(window->size());
      FitLeastSizeToScreen(window, *resizer);
    } else {
      window->setFixedSize(window->size());
    }
  });
  return resizer;
}

void FitLeastSizeToScreen(QWidget* window, Resizer& resizer) {
  window->winId();  // its native window: where the platform knows it, the frame counts
  FitLeastSizeTo(window, resizer, SizeOnScreen(window, window->size()));
}

void FitLeastSizeTo(QWidget* window, Resizer& resizer, QSize fits) {
  // Fits is first capped at the window's size, so nothing grows. A 1000×800 window offered
  // 1200×700 becomes 1000×700, with InitH lowered to at most 700.
  fits = fits.boundedTo(window->size());
  if (fits == window->size()) return;
  resizer.InitW = std::min(resizer.InitW, fits.width());
  resizer.InitH = std::min(resizer.InitH, fits.height());
  window->setMinimumSize(window->minimumSize().boundedTo(fits));
  window->resize(fits);
}

void AllowLowerByResizer(QWidget* window, Resizer& resizer) {
  // Four fifths of the recorded height: an InitH of 600 gives a least height of 480. The lambda
  // below also caps it at the current minimum, so it never raises it.
  const QSize least(resizer.InitW, qRound(resizer.InitH * kLeastShare));
  AllowSqueeze(
      window, [window, least] { return least.boundedTo(window->minimumSize()); },
      [window, &resizer](QSize size) { FitLeastSizeTo(window, resizer, size); });
}

void ApplyResize(Resizer* resizer, bool& resizing, const char* module,
                 const std::function<void()>& after) {
  // A resize triggered from inside this one, for example through processEvents, returns at once.
  if (resizing || resizer == nullptr) return;
  resizing = true;
  RunTrapped({module, "Form_Resize", "Error Resizing Form"}, [&] {
    resizer->Resize();
    resizer->resize_controls();
    if (after) after();
    QCoreApplication::processEvents();
  });
  resizing = false;
}

void ApplyResize(Resizer* resizer, bool& resizing, const char* module, SplitterBar* splitter) {
  ApplyResize(resizer, resizing, module, [&] {
    const QWidget* window = resizer->Frm;
    if (splitter == nullptr || window == nullptr || window->isMinimized() || window->isMaximized()) {
      return;
    }
    // Order matters: the bar is pulled within its margins and Resize moves bar and panels.
    // Set_stop shows the bar and hides the ghost, and resize_controls runs again so the controls
    // inside the moved panels follow.
    splitter->adjust_splitter();
    splitter->Resize();
    splitter->set_stop();
    resizer->resize_controls();
  });
}

}  // namespace tenvik::program
