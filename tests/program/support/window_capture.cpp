/*
 * Saves PNG pictures of a window or of a whole screen into the folder named by TENVIK_CAPTURE_DIR,
 * creating that folder; without the variable, or with a null target, nothing is saved.
 */
#include "support/window_capture.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace tenvik::testing {

namespace {

// Where a picture of `name` goes; empty when no pictures are taken.
QString PicturePath(const char* name) {
  const QString folder = qEnvironmentVariable("TENVIK_CAPTURE_DIR");
  if (folder.isEmpty()) return {};
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png");
}

}  // namespace

void CaptureWindow(QWidget* window, const char* name) {
  const QString path = PicturePath(name);
  if (path.isEmpty() || window == nullptr) return;
  window->grab().save(path);
}

void CaptureScreen(QScreen* screen, const char* name) {
  const QString path = PicturePath(name);
  if (path.isEmpty() || screen == nullptr) return;
  // Window id 0 grabs the entire screen rather than one window.
  screen->grabWindow(0).save(path);
}

}  // namespace tenvik::testing
