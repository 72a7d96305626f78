// Painting a virtual list: each row's cells are asked of the owner as they
// are drawn, from the first column on, so the colours the first cell's
// handler sets carry to the rest of the row.
#include <QHeaderView>
#include <QPainter>

#include "services/views/hit_flags.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/elided_path.h"
#include "services/windows/pointer_position.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

constexpr int kTextPadding = 4;  // between a cell's edge or image and its text

// A cell's text cut to `width`; in the middle, a path keeps its file name.
QString Shortened(const QFontMetrics& metrics, const QString& text, int width,
                  Qt::TextElideMode mode) {
  if (mode == Qt::ElideMiddle) return ElidedPath(text, metrics, width);
  return metrics.elidedText(text, mode, width);
}

}  // namespace

QRect VirtualListView::CellRect(int, int column, const QRect& row_rect) const {
  return QRect(list_->columnViewportPosition(column), row_rect.top(), list_->columnWidth(column),
               row_rect.height());
}

// A cell's image place: its left end, an image with a pixel of room around.
QRect VirtualListView::IconRect(const QRect& cell) const {
  const QSize image = images_.size();
  return QRect(cell.left() + 1, cell.top() + (cell.height() - image.height() - 2) / 2,
               image.width() + 2, image.height() + 2);
}

bool VirtualListView::HasImagePlace(int column) const {
  return !images_.isEmpty() && (column == 0 || (style_ & kStyleSubItemImages) != 0);
}

void VirtualListView::RaiseDraw(int row, int column, QPainter* painter, bool& owner_drew) {
  owner_drew = false;
  ++requests_.draw;
  emit ItemDrawCallback(row, column, back_colour_, fore_colour_, painter, owner_drew);
}

void VirtualListView::PaintRow(QPainter& painter, int row, const QRect& row_rect) {
  const int visible_width = list_->viewport()->width();
  const bool selected = list_->selectionModel()->isRowSelected(row, QModelIndex());
  for (int column = 0; column < GetColumnCount(); ++column) {
    const QRect cell = CellRect(row, column, row_rect);
    if (cell.left() >= visible_width) break;  // nothing is asked right of the view
    if (cell.right() < 0 || cell.width() == 0) {
      // Out of view on the left: only its colours, which carry on.
      bool owner_drew = false;
      RaiseDraw(row, column, nullptr, owner_drew);
      continue;
    }
    const bool highlighted = selected && (column == 0 || (style_ & kStyleFullRowSelect) != 0);
    PaintCell(painter, row, column, cell, highlighted);
  }
  const QRect whole(0, row_rect.top(), visible_width, row_rect.height());
  if (row == hot_item_) {
    painter.setPen(SysColor(kSysHighlight));
    painter.drawRect(whole.adjusted(0, 0, -1, -1));
  }
  if (list_->hasFocus() && row == GetItem()) {
    QPen dotted(SysColor(kSysWindowText), 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.drawRect(whole.adjusted(0, 0, -1, -1));
  }
}

void VirtualListView::PaintCell(QPainter& painter, int row, int column, const QRect& cell,
                                bool highlighted) {
  const QPalette& palette = list_->palette();
  // The cell starts on the row's colours so far: an owner that paints it
  // (an icon) paints on the row's background.
  painter.fillRect(cell, back_colour_.isValid() ? back_colour_ : palette.color(QPalette::Base));
  bool owner_drew = false;
  painter.save();
  RaiseDraw(row, column, &painter, owner_drew);
  painter.restore();
  if (owner_drew) return;

  QColor background = back_colour_.isValid() ? back_colour_ : palette.color(QPalette::Base);
  QColor text_colour = fore_colour_.isValid() ? fore_colour_ : palette.color(QPalette::Text);
  if (!list_->isEnabled()) background = SysColor(kSysButtonFace);
  if (highlighted) {
    const bool focused = list_->hasFocus();
    background = focused ? palette.color(QPalette::Highlight) : SysColor(kSysButtonFace);
    if (focused) text_colour = palette.color(QPalette::HighlightedText);
  }
  painter.fillRect(cell, background);

  bool with_image = false;
  if (HasImagePlace(column)) {
    const QPixmap image = images_.image(AskImage(row, column));
    if (!image.isNull()) {
      painter.drawPixmap(IconRect(cell).topLeft() + QPoint(1, 1), image);
      with_image = true;
    }
  }
  if (column == 0) {
    // The control asks the item's state too; the answer is not used.
    int state = 0;
    ++requests_.state;
    emit ItemStateCallback(row, column, state);
  }
  const QString text = AskText(row, column);
  if (text.isEmpty()) return;
  const QRect text_rect = TextRect(cell, with_image);
  if (text_rect.width() <= 0) return;
  painter.setPen(text_colour);
  // One line at the baseline: cheaper than a laid-out rectangle, and the
  // elided text always fits the cell.
  const QFontMetrics metrics = painter.fontMetrics();
  const QString shown = Shortened(metrics, text, text_rect.width(), CellElide);
  const int baseline = cell.top() + (cell.height() - metrics.height()) / 2 + metrics.ascent();
  painter.drawText(QPoint(text_rect.left(), baseline), shown);
}

QRect VirtualListView::TextRect(const QRect& cell, bool with_image) const {
  const int left = with_image ? IconRect(cell).right() + 1 + kTextPadding / 2 : cell.left() + kTextPadding;
  return {left, cell.top(), cell.right() - kTextPadding - left + 1, cell.height()};
}

QString VirtualListView::ShownText(int row, int column) {
  if (list_ == nullptr) return {};
  const QRect cell = list_->visualRect(model_->index(row, column));
  const bool with_image = HasImagePlace(column) && !images_.image(AskImage(row, column)).isNull();
  const QRect text_rect = TextRect(cell, with_image);
  if (text_rect.width() <= 0) return {};
  return Shortened(list_->viewport()->fontMetrics(), AskText(row, column), text_rect.width(),
                   CellElide);
}

void VirtualListView::PaintIcon(int iItem, int iSubItem, const QPixmap& icon, QPainter* Hdc) {
  if (list_ == nullptr || Hdc == nullptr || icon.isNull()) return;
  const QRect cell = list_->visualRect(model_->index(iItem, iSubItem));
  if (!cell.isValid()) return;
  const QRect place = IconRect(cell);
  Hdc->drawPixmap(QRect(place.topLeft() + QPoint(1, 1), images_.size()), icon);
}

void VirtualListView::PaintIcon(int iItem, int iSubItem, const ImageList& icon_list, int icon_index,
                                QPainter* Hdc) {
  PaintIcon(iItem, iSubItem, icon_list.image(icon_index), Hdc);
}

bool VirtualListView::HitTest(int X, int Y, int& iItem, int& iSubItem, int& fFlags) const {
  fFlags = 0;
  if (list_ == nullptr) return false;
  const QRect client = list_->viewport()->rect();
  const QPoint point(X, Y);
  if (!client.contains(point)) return false;
  const QModelIndex index = list_->indexAt(point);
  if (!index.isValid()) return false;  // below the rows, or right of the columns
  const QRect cell = list_->visualRect(index);
  iItem = index.row();
  iSubItem = index.column();
  fFlags = HasImagePlace(index.column()) && X <= IconRect(cell).right() ? kHitOnIcon : kHitOnLabel;
  return true;
}

bool VirtualListView::GetMouseItem(int& iItem, int& iSubItem, int& HitFlags) const {
  iItem = -1;
  iSubItem = 0;
  HitFlags = 0;
  if (list_ == nullptr) return false;
  const QPoint point = list_->viewport()->mapFromGlobal(PointerPosition());
  int item = -1, subitem = 0, flags = 0;
  if (!HitTest(point.x(), point.y(), item, subitem, flags)) return false;
  switch (flags) {
    case kHitNowhere:
    case kHitAbove:
    case kHitBelow:
    case kHitToRight:
    case kHitToLeft: return false;
    default: break;
  }
  iItem = item;
  iSubItem = subitem;
  HitFlags = flags;
  return true;
}

}  // namespace tenvik::program
