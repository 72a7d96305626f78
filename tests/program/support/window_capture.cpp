#include "support/window_capture.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace tenvik::testing {

void CaptureWindow(QWidget* window, const char* name) {
  const QString folder = qEnvironmentVariable("TENVIK_CAPTURE_DIR");
  if (folder.isEmpty() || window == nullptr) return;
  QDir().mkpath(folder);
  window->grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

}  // namespace tenvik::testing
