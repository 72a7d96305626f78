#include "services/views/virtual_list_widget.h"

#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

// Rows are all one height, known without asking any cell.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(0, height_);
  }

 private:
  int height_;
};

}  // namespace

VirtualListWidget::VirtualListWidget(VirtualListView& view, QWidget* host)
    : QTreeView(host),
      view_(view),
      // Room for a 16-pixel image with a pixel above and below, or the text.
      row_height_(std::max(18, fontMetrics().height() + 4)) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setItemDelegate(new FixedRowDelegate(row_height_, this));
  // Every move over the rows is an event, button held or not.
  viewport()->setMouseTracking(true);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  QHeaderView* columns = header();
  columns->setStretchLastSection(false);
  columns->setSectionsMovable(false);
  columns->setSectionsClickable(true);
  columns->setSortIndicatorShown(false);
  columns->setHighlightSections(false);
  columns->setMinimumSectionSize(0);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setSectionResizeMode(QHeaderView::Interactive);
}

void VirtualListWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  view_.PaintRow(*painter, index.row(), option.rect);
}

int VirtualListWidget::PageRows() const { return std::max(1, viewport()->height() / row_height_); }

QRect VirtualListWidget::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model()) return {};
  const int top = (index.row() - verticalScrollBar()->value()) * row_height_;
  return QRect(columnViewportPosition(index.column()), top, columnWidth(index.column()), row_height_);
}

void VirtualListWidget::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  executeDelayedItemsLayout();
  QScrollBar* bar = verticalScrollBar();
  const int page = PageRows();
  const int row = index.row();
  int top = bar->value();
  switch (hint) {
    case PositionAtTop: top = row; break;
    case PositionAtBottom: top = row - page + 1; break;
    case PositionAtCenter: top = row - page / 2; break;
    case EnsureVisible:
      if (row < top) top = row;
      if (row >= top + page) top = row - page + 1;
      break;
  }
  bar->setValue(top);  // the bar keeps it within its range
}

// The keys of a report list: a row up or down; PageDown first goes to the
// last row on screen, then a page further (PageUp alike); Home and End;
// Left and Right scroll the columns.
QModelIndex VirtualListWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int count = model() != nullptr ? model()->rowCount() : 0;
  if (count == 0) return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return model()->index(0, 0);
  const int page = PageRows();
  const int top = verticalScrollBar()->value();
  int row = current.row();
  switch (action) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row = row > top ? top : row - (page - 1); break;
    case MovePageDown: row = row < top + page - 1 ? top + page - 1 : row + (page - 1); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    case MoveLeft:
    case MoveRight: {
      QScrollBar* across = horizontalScrollBar();
      across->setValue(across->value() + (action == MoveLeft ? -1 : 1) * across->singleStep());
      return current;
    }
  }
  return model()->index(std::clamp(row, 0, count - 1), current.column());
}

// A row is current as a whole, by its first cell (its tick or mark, which
// a reader hears as the row with its state), whichever cell was clicked:
// the focus is told there, not on a cell that reads as the name alone.
void VirtualListWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (current.isValid() && current.column() != 0 && selectionModel() != nullptr) {
    selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
    return;
  }
  if (!hasFocus()) {
    // Made current from another control (the match viewer's arrows): the
    // tree would tell a reader the focus is on the row, where it is not.
    QAbstractItemView::currentChanged(current, previous);
    viewport()->update();
    return;
  }
  QTreeView::currentChanged(current, previous);
}

void VirtualListWidget::setSelection(const QRect& rect,
                                     QItemSelectionModel::SelectionFlags command) {
  if (selectionModel() == nullptr || model() == nullptr) return;
  const int count = model()->rowCount();
  const int first = verticalScrollBar()->value();
  const int top = first + std::max(0, rect.top()) / row_height_;
  const int bottom = std::min(count - 1, first + std::max(0, rect.bottom()) / row_height_);
  if (top > bottom || top >= count) return;
  const int last_column = std::max(0, model()->columnCount() - 1);
  selectionModel()->select(QItemSelection(model()->index(top, 0), model()->index(bottom, last_column)),
                           command);
}

QRegion VirtualListWidget::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const int first = verticalScrollBar()->value();
  const int height = viewport()->height();
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid()) continue;
    const int top = std::max(-1, (range.top() - first) * row_height_);
    const int bottom = std::min(height + 1, (range.bottom() - first + 1) * row_height_);
    if (bottom > top) region += QRect(0, top, viewport()->width(), bottom - top);
  }
  return region;
}

void VirtualListWidget::KeepPicture() {
  // A list out of sight (on the other tab), or in a shut window that keeps
  // its picture on screen, is not drawn for a picture no one sees: should
  // it be drawn during the run, it shows its background.
  picture_ = isVisible() && updatesEnabled() ? viewport()->grab() : QPixmap();
  keeping_ = true;
}

void VirtualListWidget::DropPicture() {
  keeping_ = false;
  picture_ = QPixmap();
  viewport()->update();
}

void VirtualListWidget::paintEvent(QPaintEvent* event) {
  if (!keeping_ && !view_.PaintingSuspended()) {
    QTreeView::paintEvent(event);
    return;
  }
  // Suspended: the last picture (or the background); nothing asks the engine.
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  if (keeping_) {
    painter.drawPixmap(0, 0, picture_);
  } else if (!VirtualListView::EnginePaintingSuspended() || view_.PaintsDuringRuns) {
    // A callback of a short call, or of one of the match viewer's own calls:
    // no command will refresh the list, so it asks for another paint at a
    // later turn of events, until one comes after the call has returned
    // and paints the rows.
    QTimer::singleShot(0, viewport(), [rows = viewport()] { rows->update(); });
  }
}

}  // namespace tenvik::program
