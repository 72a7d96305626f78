#pragma once
// The list window of a virtual list: a QTreeView in report look (flat rows,
// no branches, fixed row height, one current row) whose rows are painted
// by the view (VirtualListView::PaintRow), so each visible cell is asked of
// the owner as it is drawn. It never sorts and never searches its rows by
// typing: an owner-data list has nothing to search.
//
// Rows are flat and of one height, scrolled a row at a time, so where a row
// stands is arithmetic: the geometry, scrolling, cursor keys and selection
// below answer without the tree's walk over its items, which would cost a
// million steps for a jump to the end of a million rows.
#include <QPixmap>
#include <QRegion>
#include <QTreeView>

namespace tenvik::program {

class VirtualListView;

class VirtualListWidget : public QTreeView {
  Q_OBJECT

 public:
  VirtualListWidget(VirtualListView& view, QWidget* host);

  VirtualListView& view() const { return view_; }
  int rowHeight() const { return row_height_; }
  // Rows wholly visible at once (at least one).
  int PageRows() const;
  void keyboardSearch(const QString&) override {}
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // While engine painting is suspended the list shows this picture.
  void KeepPicture();
  void DropPicture();

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;

 private:
  VirtualListView& view_;
  int row_height_;
  QPixmap picture_;
  bool keeping_ = false;
};

}  // namespace tenvik::program
