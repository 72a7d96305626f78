#include "support/test_environment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tenvik::testing {

TestEnvironment::TestEnvironment(const QList<QRect>& screens, Platform platform) {
  // A picture run (TENVIK_CAPTURE_DIR) may choose its platform, such as xcb
  // under Xvfb for the fonts and frames a person sees.
  const bool own_platform =
      platform == Platform::kAsStarted || !qEnvironmentVariableIsEmpty("TENVIK_CAPTURE_DIR");
  if (!own_platform || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") ConfigureScreens(screens);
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

void TestEnvironment::ConfigureScreens(const QList<QRect>& screens) {
  QJsonArray list;
  for (const QRect& screen : screens) {
    list.append(QJsonObject{{"name", QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height())},
                            {"x", screen.x()},
                            {"y", screen.y()},
                            {"width", screen.width()},
                            {"height", screen.height()},
                            {"logicalDpi", 96},
                            {"logicalBaseDpi", 96},
                            {"dpr", 1}});
  }
  // Frames on: a window's outer size is larger than its client area, as on a
  // desktop. TENVIK_TEST_FRAMES=off has the platform report none, as X11
  // does before the window manager has framed a window.
  const bool frames = qgetenv("TENVIK_TEST_FRAMES") != "off";
  const QJsonObject configuration{{"windowFrameMargins", frames}, {"screens", list}};
  QFile file(root_.path() + QStringLiteral("/screens.json"));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(configuration).toJson());
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file.fileName()));
}

QString TestEnvironment::configHome() const { return root_.path() + QStringLiteral("/config"); }
QString TestEnvironment::dataHome() const { return root_.path() + QStringLiteral("/data"); }

}  // namespace tenvik::testing
