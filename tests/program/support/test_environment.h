#pragma once
// The environment every program test runs in, set before the QApplication
// exists: the offscreen platform at 96 DPI, XDG_CONFIG_HOME and
// XDG_DATA_HOME (the settings and the error log) and XDG_RUNTIME_DIR in a
// temporary folder that is removed afterwards, TZ and LANG pinned.
#include <QTemporaryDir>

namespace tenvik::testing {

class TestEnvironment {
 public:
  TestEnvironment();
  // The temporary folder standing in for the user's folders.
  QString root() const { return root_.path(); }
  QString configHome() const;
  QString dataHome() const;

 private:
  QTemporaryDir root_;
};

}  // namespace tenvik::testing
