#pragma once
// The main window as the program shows it, loaded over a fresh engine, its
// settings written before it loads and its data in the test's temporary
// folders. "Hide" is "1" (no splash) unless a test gives it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "main_window/main_window.h"
#include "services/application.h"

namespace tenvik::testing {

using Settings = std::vector<std::pair<QString, QByteArray>>;

class MainWindowFixture {
 public:
  // Clears every setting, writes `settings`, runs `before_load` (which
  // may spoil what the window finds: the settings file, the data folder),
  // builds, loads and, with `show`, shows the window.
  explicit MainWindowFixture(const Settings& settings = {}, bool show = true,
                             const std::function<void()>& before_load = {});
  ~MainWindowFixture();

  program::MainWindow& window() { return *window_; }
  program::MainWindow* operator->() { return window_.get(); }
  program::Application& app() { return app_; }
  // Closes the window as its close box does (its unload step runs).
  void Close();

  // Every setting cleared.
  static void ClearSettings();

 private:
  program::Application app_;
  std::unique_ptr<program::MainWindow> window_;
};

// Every file of `folder` listed and added to the files to scan, and the
// pair `find` -> `replace` kept and ticked, as a user sets up a run.
void SetUpARun(program::MainWindow& window, const QString& folder, const QString& find,
               const QString& replace);

}  // namespace tenvik::testing
