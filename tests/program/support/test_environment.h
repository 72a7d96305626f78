#pragma once
// The environment every program test runs in, set before the QApplication
// exists: the offscreen platform at 96 DPI with its screens (one of
// 1024x768, the smallest the windows are designed for, unless a test gives
// others), XDG_CONFIG_HOME and
// XDG_DATA_HOME (the settings and the error log) and XDG_RUNTIME_DIR in a
// temporary folder that is removed afterwards, TZ and LANG pinned.
#include <QList>
#include <QRect>
#include <QTemporaryDir>

namespace tenvik::testing {

class TestEnvironment {
 public:
  // The platform: offscreen, or the one the test was started on (X11 with
  // the accessibility bus, by scripts/with_accessibility_bus.sh; offscreen
  // when none was given).
  enum class Platform { kOffscreen, kAsStarted };

  // `screens` side by side as the offscreen platform's, the first primary.
  explicit TestEnvironment(const QList<QRect>& screens = {QRect(0, 0, 1024, 768)},
                           Platform platform = Platform::kOffscreen);
  // The temporary folder standing in for the user's folders.
  QString root() const { return root_.path(); }
  QString configHome() const;
  QString dataHome() const;

 private:
  void ConfigureScreens(const QList<QRect>& screens);

  QTemporaryDir root_;
};

}  // namespace tenvik::testing
