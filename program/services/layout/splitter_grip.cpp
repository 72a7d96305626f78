/*
 * Paints the two splitter controls by the role fixed at construction: a ghost starts hidden and is
 * a plain shadow-coloured fill, while an anchor gets a button-coloured face, a light outline and
 * dark dots along its longer side.
 */
#include "services/layout/splitter_grip.h"

#include <QPainter>

namespace tenvik::program {

SplitterGrip::SplitterGrip(Role role, QWidget* parent) : QFrame(parent), role_(role) {
  if (role == kGhost) hide();
}

void SplitterGrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  if (role_ == kGhost) {
    painter.fillRect(rect(), colours.color(QPalette::Shadow));
    return;
  }
  painter.fillRect(rect(), colours.color(QPalette::Button));
  painter.setPen(colours.color(QPalette::Light));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // Dots along the long side.
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.color(QPalette::Dark));
  const bool upright = height() >= width();
  const int length = upright ? height() : width();
  const int across = upright ? width() : height();
  // Five dots six pixels apart around the middle; for a length of 100 they sit at 38, 44, 50, 56
  // and 62.
  for (int at = length / 2 - 12; at <= length / 2 + 12; at += 6) {
    const QPoint centre = upright ? QPoint(across / 2, at) : QPoint(at, across / 2);
    painter.drawEllipse(centre, 1, 1);
  }
}

}  // namespace tenvik::program
