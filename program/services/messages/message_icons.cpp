/*
 * Paints the five message-box icons into square, transparent, antialiased pixmaps.
 * MessageIconPixmap turns any unknown number into a null pixmap, then hands the painter to one
 * helper per icon. Information and question share the disc helper and differ only in their sign.
 * The disc, warning and logo icons all print their mark through DrawSign, while the error icon
 * strokes a cross instead.
 */
#include "services/messages/message_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "services/messages/display_message.h"

namespace tenvik::program {

namespace {

// The glyph's pixel size is 62% of the area's height, truncated: a 32-pixel icon gets 19 pixels
// (32 × 0.62 = 19.84).
void DrawSign(QPainter& p, const QRectF& area, const QString& sign, const QColor& colour) {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(static_cast<int>(area.height() * 0.62));
  p.setFont(font);
  p.setPen(colour);
  p.drawText(area, Qt::AlignCenter, sign);
}

void DrawDisc(QPainter& p, const QRectF& area, const QColor& fill, const QString& sign) {
  p.setPen(QPen(fill.darker(140), 1.2));
  p.setBrush(fill);
  // Shrinking the ellipse by one pixel on each side keeps the 1.2-wide outline inside the pixmap.
  p.drawEllipse(area.adjusted(1, 1, -1, -1));
  DrawSign(p, area, sign, Qt::white);
}

void DrawWarning(QPainter& p, const QRectF& area) {
  QPainterPath triangle;
  triangle.moveTo(area.center().x(), area.top() + 1);
  triangle.lineTo(area.right() - 1, area.bottom() - 2);
  triangle.lineTo(area.left() + 1, area.bottom() - 2);
  triangle.closeSubpath();
  p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 1.2));
  p.setBrush(QColor(0xff, 0xd2, 0x2e));
  p.drawPath(triangle);
  // The sign's area starts 18% lower (5.76 pixels on a 32-pixel icon), so the "!" sits in the
  // wider lower part of the triangle.
  DrawSign(p, area.adjusted(0, area.height() * 0.18, 0, 0), QStringLiteral("!"), Qt::black);
}

void DrawError(QPainter& p, const QRectF& area) {
  p.setPen(QPen(QColor(0x8b, 0x10, 0x10), 1.2));
  p.setBrush(QColor(0xd9, 0x2b, 0x2b));
  p.drawEllipse(area.adjusted(1, 1, -1, -1));
  // An inset of 32% on every side leaves a cross over the middle 36%: on 32 pixels, from 10.24 to
  // 21.76, with strokes 3.52 wide.
  const double inset = area.width() * 0.32;
  p.setPen(QPen(Qt::white, area.width() * 0.11, Qt::SolidLine, Qt::RoundCap));
  const QRectF cross = area.adjusted(inset, inset, -inset, -inset);
  p.drawLine(cross.topLeft(), cross.bottomRight());
  p.drawLine(cross.topRight(), cross.bottomLeft());
}

void DrawLogo(QPainter& p, const QRectF& area) {
  p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 1.2));
  p.setBrush(QColor(0x2e, 0x75, 0xb6));
  p.drawRoundedRect(area.adjusted(1, 1, -1, -1), area.width() * 0.18, area.width() * 0.18);
  DrawSign(p, area, QStringLiteral("M"), Qt::white);
}

}  // namespace

QPixmap MessageIconPixmap(int icon, int size) {
  if (icon != kIconInformation && icon != kIconWarning && icon != kIconError &&
      icon != kIconQuestion && icon != kIconLogo) {
    return {};
  }
  QPixmap pixmap(size, size);
  // The fill leaves everything outside the drawn shape see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF area(0, 0, size, size);
  // No default is needed: the check above lets only these five numbers through.
  switch (icon) {
    case kIconInformation: DrawDisc(p, area, QColor(0x1e, 0x6f, 0xd9), QStringLiteral("i")); break;
    case kIconWarning: DrawWarning(p, area); break;
    case kIconError: DrawError(p, area); break;
    case kIconQuestion: DrawDisc(p, area, QColor(0x1e, 0x6f, 0xd9), QStringLiteral("?")); break;
    case kIconLogo: DrawLogo(p, area); break;
  }
  return pixmap;
}

}  // namespace tenvik::program
