#include "services/views/virtual_list_widget.h"

#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QStyledItemDelegate>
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

void VirtualListWidget::KeepPicture() {
  picture_ = viewport()->grab();
  keeping_ = true;
}

void VirtualListWidget::DropPicture() {
  keeping_ = false;
  picture_ = QPixmap();
  viewport()->update();
}

void VirtualListWidget::paintEvent(QPaintEvent* event) {
  if (!keeping_ && !VirtualListView::EnginePaintingSuspended()) {
    QTreeView::paintEvent(event);
    return;
  }
  // Suspended: the last picture (or the background); nothing asks the engine.
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Base));
  if (keeping_) painter.drawPixmap(0, 0, picture_);
}

}  // namespace tenvik::program
