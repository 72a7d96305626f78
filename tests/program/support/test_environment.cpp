#include "support/test_environment.h"

#include <QDir>

namespace tenvik::testing {

TestEnvironment::TestEnvironment() {
  // A picture run (TENVIK_CAPTURE_DIR) may choose its platform, such as xcb
  // under Xvfb for the fonts and frames a person sees.
  if (qEnvironmentVariableIsEmpty("TENVIK_CAPTURE_DIR") || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qputenv("QT_FONT_DPI", "96");
  qputenv("TZ", "UTC");
  qputenv("LANG", "C.UTF-8");
  qputenv("LC_ALL", "C.UTF-8");
  const QString runtime = root_.path() + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  QDir().mkpath(configHome());
  QDir().mkpath(dataHome());
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

QString TestEnvironment::configHome() const { return root_.path() + QStringLiteral("/config"); }
QString TestEnvironment::dataHome() const { return root_.path() + QStringLiteral("/data"); }

}  // namespace tenvik::testing
