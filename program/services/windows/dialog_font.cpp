/*
 * Builds dialog fonts from the application's own font at a chosen size and weight, and a
 * fixed-pitch font with a typewriter style hint.
 */
#include "services/windows/dialog_font.h"

#include <QApplication>

namespace tenvik::program {

QFont DialogFont(double points, bool bold) {
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont FixedFont(double points) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(points);
  return font;
}

}  // namespace tenvik::program
