#include "review/review_images.h"

#include <QPainter>
#include <QPainterPath>

namespace tenvik::program {

namespace {

constexpr int kSide = 16;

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

}  // namespace

ImageList ResultItemImages() {
  ImageList images;
  images.Add(Cross(QColor(0x20, 0x50, 0xd0)));
  images.Add(Tick(QColor(0x10, 0x90, 0x30)));
  images.Add(Cross(QColor(0xd0, 0x20, 0x20)));
  return images;
}

ImageList UndoStateImages() {
  ImageList images = CheckBoxImages();
  images.Add(Blank());
  return images;
}

}  // namespace tenvik::program
