#pragma once
// The base of the program's modeless tool windows (file properties, file
// statistics, the character table): a top-level tool window owned by its
// owner, locked by the owner gate while a run is inside the engine (its
// controls disabled, its close refused, its keys ignored). "Unload" runs
// the window's unload steps once, hides it and deletes it; the close box
// unloads. A window with unload steps overrides UnloadSteps and calls
// RunUnloadSteps from its own destructor.
#include <QWidget>

namespace tenvik::program {

class ToolWindow : public QWidget {
  Q_OBJECT

 public:
  // Names the window, registers it as loaded and as a tool window.
  explicit ToolWindow(const QString& name);

  Q_INVOKABLE void Unload();
  // Shows the window and gives it the focus, so that Esc and what the user
  // types next reach it (a window manager need not activate a tool window).
  void ShowActive();
  bool IsUnloaded() const { return unloaded_; }
  // True while the owner gate holds the tool windows locked.
  static bool Locked();

 protected:
  virtual void UnloadSteps() {}
  void RunUnloadSteps();
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* Owner() const;

  bool unloaded_ = false;
};

}  // namespace tenvik::program
