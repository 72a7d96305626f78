#pragma once
// The list window of a virtual list: a QTreeView in report look (flat rows,
// no branches, fixed row height, one current row) whose rows are painted
// by the view (VirtualListView::PaintRow), so each visible cell is asked of
// the owner as it is drawn. It never sorts and never searches its rows by
// typing: an owner-data list has nothing to search.
#include <QPixmap>
#include <QTreeView>

namespace tenvik::program {

class VirtualListView;

class VirtualListWidget : public QTreeView {
  Q_OBJECT

 public:
  VirtualListWidget(VirtualListView& view, QWidget* host);

  int rowHeight() const { return row_height_; }
  void keyboardSearch(const QString&) override {}

  // While engine painting is suspended the list shows this picture.
  void KeepPicture();
  void DropPicture();

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  VirtualListView& view_;
  int row_height_;
  QPixmap picture_;
  bool keeping_ = false;
};

}  // namespace tenvik::program
