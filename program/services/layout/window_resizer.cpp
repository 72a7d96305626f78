#include "services/layout/window_resizer.h"

#include <QCoreApplication>

#include "services/errors/report_error.h"
#include "services/layout/splitter_bar.h"

namespace tenvik::program {

std::unique_ptr<Resizer> InitResizerObj(QWidget* window, const char* module) {
  auto resizer = std::make_unique<Resizer>();
  RunTrapped({module, "InitResizerObj", "Error Initializing Resizer Object"}, [&] {
    resizer->MyError = &ProgramErrors();
    resizer->Frm = window;
    if (resizer->Initialize(true, true, true, true)) {
      window->setMinimumSize(window->size());
    } else {
      window->setFixedSize(window->size());
    }
  });
  return resizer;
}

void ApplyResize(Resizer* resizer, bool& resizing, const char* module,
                 const std::function<void()>& after) {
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
    splitter->adjust_splitter();
    splitter->Resize();
    splitter->set_stop();
    resizer->resize_controls();
  });
}

}  // namespace tenvik::program
