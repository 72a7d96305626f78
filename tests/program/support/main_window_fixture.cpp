/*
 * Builds the program's main window for a test over a cleared settings store. Settings are written
 * first, then the hook runs, then the window is built with the fixture's own Application and
 * loaded, so Load sees whatever the test prepared. SetUpARun drives the main controls in the order
 * a user sets up a run.
 */
#include "support/main_window_fixture.h"

#include <QSettings>
#include <QTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "main_window/main_controls.h"
#include "services/settings/settings.h"

namespace tenvik::testing {

void MainWindowFixture::ClearSettings() {
  QSettings settings;
  settings.clear();
  // Written out at once, before anything reads the cleared store.
  settings.sync();
}

MainWindowFixture::MainWindowFixture(const Settings& settings, bool show,
                                     const std::function<void()>& before_load) {
  ClearSettings();
  // Written before the test's own settings, so a test that gives kHide overrides it.
  program::SetRegistryValue(program::setting::kHide, "1");
  for (const auto& [name, value] : settings) program::SetRegistryValue(name, value);
  if (before_load) before_load();
  window_ = std::make_unique<program::MainWindow>(app_);
  window_->Load();
  if (show) {
    window_->show();
    // Offscreen windows are exposed at once; a test that needs it checks.
    (void)QTest::qWaitForWindowExposed(window_.get());
  }
}

// The window goes first, while the app_ it was built with still exists.
MainWindowFixture::~MainWindowFixture() { window_.reset(); }

void MainWindowFixture::Close() { window_->close(); }

void SetUpARun(program::MainWindow& window, const QString& folder, const QString& find,
               const QString& replace) {
  program::MainControls& ui = window.ui;
  ui.cboFullPath->setEditText(folder);
  ui.comGo->click();
  ui.comListSelAll->click();
  ui.comListAdd->click();
  // Clicked only when it is enabled.
  if (ui.comFileSelAll->isEnabled()) ui.comFileSelAll->click();
  ui.txtStringFind->setText(find);
  ui.txtStringReplace->setText(replace);
  ui.comStringAdd->click();
  ui.comStringSelAll->click();
}

}  // namespace tenvik::testing
