#include "support/main_window_fixture.h"

#include <QSettings>
#include <QTest>

#include "services/settings/settings.h"

namespace tenvik::testing {

void MainWindowFixture::ClearSettings() {
  QSettings settings;
  settings.clear();
  settings.sync();
}

MainWindowFixture::MainWindowFixture(const Settings& settings, bool show,
                                     const std::function<void()>& before_load) {
  ClearSettings();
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

MainWindowFixture::~MainWindowFixture() { window_.reset(); }

void MainWindowFixture::Close() { window_->close(); }

}  // namespace tenvik::testing
