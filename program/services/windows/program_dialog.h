#pragma once
// The base of the program's modal windows. "Unload" runs the window's
// unload steps once, hides it and deletes it; while the window's modal
// display runs, the deletion waits until exec() has returned, so that the
// caller can still read the window's fields right after the display (the
// way a form's fields stay readable after it unloaded itself). The close
// box unloads. A window with unload steps overrides UnloadSteps and calls
// RunUnloadSteps from its own destructor, so that deleting it directly runs
// them too.
#include <QDialog>

namespace tenvik::program {

class ProgramDialog : public QDialog {
  Q_OBJECT

 public:
  // Names the window (its objectName) and registers it as loaded.
  explicit ProgramDialog(const QString& name);

  int exec() override;
  Q_INVOKABLE void Unload();
  bool IsUnloaded() const { return unloaded_; }

 protected:
  virtual void UnloadSteps() {}
  void RunUnloadSteps();
  void closeEvent(QCloseEvent* event) override;

 private:
  bool unloaded_ = false;
  int modal_depth_ = 0;
};

}  // namespace tenvik::program
