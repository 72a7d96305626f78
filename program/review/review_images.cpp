/*
 * Draws the review lists' row images and the match viewer's icon in code with QPainter, then
 * bundles the pixmaps into ImageList objects whose indexes follow the order of each Add call.
 */
#include "review/review_images.h"

#include <QPainter>
#include <QPainterPath>

namespace tenvik::program {

namespace {

constexpr int kSide = 16;

// Every row image starts transparent, so only the drawn strokes show over the row's colour.
QPixmap Blank() {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap Cross(const QColor& colour) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
  // Both diagonals run 4 pixels in from each edge of the 16-pixel square.
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
  return pixmap;
}

QPixmap Tick(const QColor& colour) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(3, 8.5);
  tick.lineTo(6.5, 12);
  tick.lineTo(13, 4);
  p.drawPath(tick);
  return pixmap;
}

const QColor kBlue(0x20, 0x50, 0xd0);

// A page of text with one line marked, the way the viewer shows a file.
QPixmap Page(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Drawn in a 32-unit space scaled to side: at 16 the factor is 0.5, so the 22 x 28 page becomes
  // 11 x 14 pixels.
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

ImageList ResultItemImages() {
  ImageList images;
  // Added in the order no match, matched, failed, giving indexes 0, 1 and 2.
  images.Add(Cross(kBlue), QStringLiteral("no match"));
  images.Add(Tick(QColor(0x10, 0x90, 0x30)), QStringLiteral("matched"));
  images.Add(Cross(QColor(0xd0, 0x20, 0x20)), QStringLiteral("failed"));
  images.SetTitle(QStringLiteral("Result"));
  return images;
}

ImageList UndoStateImages() {
  ImageList images = CheckBoxImages();
  // Appended after the check-box images, so its index equals the number of images CheckBoxImages
  // supplies.
  images.Add(Blank());
  return images;
}

ImageList MatchStateImages() {
  ImageList images = CheckBoxImages();
  images.Add(Cross(kBlue), QStringLiteral("cannot be replaced"));
  return images;
}

QIcon MatchViewerIcon() {
  QIcon icon;
  for (const int side : {16, 32}) icon.addPixmap(Page(side));
  return icon;
}

}  // namespace tenvik::program
