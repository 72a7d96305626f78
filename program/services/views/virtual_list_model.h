#pragma once
// The model behind a virtual list: it holds no rows, only their number
// (the engine's count, given by SetCount) and the column headers. Every
// cell is asked of the list's owner, through the view's events, when
// something needs it; nothing is kept.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace tenvik::program {

class VirtualListView;

class VirtualListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The index of a cell's image in the view's image list (-1: none).
  static constexpr int ImageIndexRole = Qt::UserRole + 1;

  explicit VirtualListModel(VirtualListView& view);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rows are added or taken at the end, so the current row survives.
  void SetRowCount(int rows);
  void InsertColumn(int position, const QString& title);
  void RemoveColumn(int position);
  QString ColumnTitle(int position) const;
  // The header image of a column (-1: none); out-of-range columns are ignored.
  void SetHeaderImage(int position, int image);
  int HeaderImage(int position) const;

  // The memory the model holds: the same for ten rows or a million.
  size_t FootprintBytes() const;

 private:
  struct Header {
    QString title;
    int image = -1;
  };
  VirtualListView& view_;
  int rows_ = 0;
  std::vector<Header> headers_;
};

}  // namespace tenvik::program
