#include "services/layout/window_resizer.h"

#include <QCoreApplication>

#include "services/errors/report_error.h"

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

}  // namespace tenvik::program
