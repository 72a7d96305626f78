/*
 * Keeps images resized to one common size, with a parallel list of their spoken names. It also
 * paints in code the two stock lists the views use: the check-box pair and the three sort marks.
 * The stock images are drawn on a transparent blank 16-pixel square, and the order they are added
 * in fixes the indexes that the ItemImage and HeaderImage enums name.
 */
#include "services/views/image_list.h"

#include <QPainter>
#include <QPainterPath>

namespace tenvik::program {

int ImageList::Add(const QPixmap& image, const QString& name) {
  // An image of another size is stretched to the list's size with its aspect ratio ignored, so
  // every index fills the same cell.
  images_.append(image.size() == size_ ? image
                                       : image.scaled(size_, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
  // Names are appended in step with images, so the same index addresses both.
  names_.append(name);
  return count() - 1;
}

QPixmap ImageList::image(int index) const {
  return index >= 0 && index < count() ? images_.at(index) : QPixmap();
}

QString ImageList::name(int index) const {
  return index >= 0 && index < count() ? names_.at(index) : QString();
}

namespace {

constexpr int kSide = 16;

// Each stock image starts from this blank, so anything left unpainted stays see-through.
QPixmap Blank() {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap CheckBox(bool ticked) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  const QRect box(1, 1, 13, 13);
  p.fillRect(box, Qt::white);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(box);
  if (ticked) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(4.0, 7.5);
    tick.lineTo(6.5, 10.5);
    tick.lineTo(11.5, 4.5);
    p.drawPath(tick);
  }
  return pixmap;
}

QPixmap FlatBar() {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(QColor(0xe0, 0xe0, 0xe0));
  p.drawRect(QRect(3, 7, 9, 2));
  return pixmap;
}

QPixmap Triangle(bool pointing_up) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0x60, 0x60, 0x60));
  QPolygonF triangle;
  if (pointing_up) {
    triangle << QPointF(8, 4.5) << QPointF(12.5, 11) << QPointF(3.5, 11);
  } else {
    triangle << QPointF(3.5, 5) << QPointF(12.5, 5) << QPointF(8, 11.5);
  }
  p.drawPolygon(triangle);
  return pixmap;
}

}  // namespace

ImageList CheckBoxImages() {
  ImageList images;
  // Unticked first, then ticked, to match kImageUnchecked and kImageChecked. Both are added
  // without names, so name() answers empty for them.
  images.Add(CheckBox(false));
  images.Add(CheckBox(true));
  // Set directly through the friend declaration, so only this list and its copies report
  // StartsWithCheckBoxes.
  images.check_boxes_ = true;
  images.SetTitle(QStringLiteral("Selected"));
  return images;
}

ImageList SortHeaderImages() {
  ImageList images;
  // The flat bar, then down, then up, to match kHeaderUnsorted, kHeaderDescending and
  // kHeaderAscending.
  images.Add(FlatBar());
  images.Add(Triangle(false));
  images.Add(Triangle(true));
  return images;
}

}  // namespace tenvik::program
