/*
 * Draws the match viewer's images at run time on transparent pixmaps. MatchStateImages appends a
 * blue cross after the shared check-box images, so the cross takes the next free index, which the
 * enum expects to be 2. MatchViewerIcon gathers the page drawing at two sizes.
 */
#include "review/match_images.h"

#include <QPainter>

namespace tenvik::program {

namespace {

QPixmap BlueCross() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x1f, 0x4f, 0xc8), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
  return pixmap;
}

// A page of text with one line marked, the way the viewer shows a file.
QPixmap Page(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The page is drawn on a 32-unit grid scaled to the requested side, so at 16 pixels every
  // coordinate is halved.
  p.scale(side / 32.0, side / 32.0);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5, 2, 22, 28));
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
  for (int y = 8; y <= 24; y += 4) p.drawLine(QPointF(9, y), QPointF(23, y));
  p.fillRect(QRectF(12, 14.5, 8, 3), QColor(0xff, 0x00, 0x00));
  return pixmap;
}

}  // namespace

ImageList MatchStateImages() {
  ImageList images = CheckBoxImages();
  images.Add(BlueCross());
  return images;
}

QIcon MatchViewerIcon() {
  QIcon icon;
  // Both 16 and 32 pixel versions go into one icon, and Qt picks the size it needs.
  for (const int side : {16, 32}) icon.addPixmap(Page(side));
  return icon;
}

}  // namespace tenvik::program
