/*
 * Puts off a dialog's deletion while its modal loop runs: exec counts the nesting depth, and
 * whichever of Unload or exec's return finds the depth at zero deletes the unloaded dialog.
 */
#include "services/windows/program_dialog.h"

#include <QCloseEvent>
#include <QPointer>

#include "services/windows/window_registry.h"

namespace tenvik::program {

ProgramDialog::ProgramDialog(const QString& name) { MakeProgramWindow(this, name); }

int ProgramDialog::exec() {
  QPointer<ProgramDialog> guard(this);
  ++modal_depth_;
  const int result = QDialog::exec();
  // The dialog may have been destroyed during the loop, and then no member may be touched.
  if (!guard) return result;
  --modal_depth_;
  if (unloaded_ && modal_depth_ == 0) deleteLater();
  return result;
}

void ProgramDialog::RunUnloadSteps() {
  if (unloaded_) return;
  unloaded_ = true;
  UnloadSteps();
}

void ProgramDialog::Unload() {
  RunUnloadSteps();
  hide();
  if (modal_depth_ == 0) deleteLater();
}

void ProgramDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  Unload();
}

}  // namespace tenvik::program
