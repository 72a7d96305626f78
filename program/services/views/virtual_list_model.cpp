/*
 * Answers Qt's table questions for a list that stores no cells: the row count is a bare number,
 * the columns are a vector of header title and image, and each cell's text or image index is asked
 * of the view, which asks its owner, at the moment Qt wants it. Every change to rows or columns is
 * wrapped in Qt's begin and end notifications, so attached views and their selections shift with
 * it. While the view's painting is suspended, cells answer nothing.
 */
#include "services/views/virtual_list_model.h"

#include "services/views/virtual_list_view.h"

namespace tenvik::program {

VirtualListModel::VirtualListModel(VirtualListView& view) : QAbstractTableModel(&view), view_(view) {}

int VirtualListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int VirtualListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant VirtualListModel::data(const QModelIndex& index, int role) const {
  // While painting is suspended no cell reaches the owner; an empty QVariant goes back, so nothing
  // draws or reads from it.
  if (!index.isValid() || view_.PaintingSuspended()) return {};
  switch (role) {
    case Qt::DisplayRole: return view_.AskText(index.row(), index.column());
    case ImageIndexRole: return view_.AskImage(index.row(), index.column());
    default: return {};
  }
}

QVariant VirtualListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and sections outside the columns get an empty answer, never an index into
  // headers_.
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const Header& header = headers_[static_cast<size_t>(section)];
  switch (role) {
    case Qt::DisplayRole: return header.title;
    case Qt::DecorationRole: {
      const QPixmap image = view_.HeaderImages().image(header.image);
      // A null pixmap gives an empty QVariant, so the header draws no decoration for it.
      return image.isNull() ? QVariant() : QVariant(image);
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

Qt::ItemFlags VirtualListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void VirtualListModel::SetRowCount(int rows) {
  rows = std::max(0, rows);
  // Rows change only at the end: with 10 rows, SetRowCount(4) removes rows 4 to 9 and
  // SetRowCount(12) inserts rows 10 and 11; an equal count signals nothing, and a negative count
  // acts as 0.
  if (rows > rows_) {
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows(QModelIndex(), rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
}

void VirtualListModel::InsertColumn(int position, const QString& title) {
  // A position before the first column inserts at 0; one past the end appends.
  position = std::clamp(position, 0, columnCount());
  beginInsertColumns(QModelIndex(), position, position);
  headers_.insert(headers_.begin() + position, Header{title, -1});
  endInsertColumns();
}

void VirtualListModel::RemoveColumn(int position) {
  if (position < 0 || position >= columnCount()) return;
  beginRemoveColumns(QModelIndex(), position, position);
  headers_.erase(headers_.begin() + position);
  endRemoveColumns();
}

QString VirtualListModel::ColumnTitle(int position) const {
  return position >= 0 && position < columnCount() ? headers_[static_cast<size_t>(position)].title
                                                   : QString();
}

void VirtualListModel::SetHeaderImage(int position, int image) {
  if (position < 0 || position >= columnCount()) return;
  headers_[static_cast<size_t>(position)].image = image;
  emit headerDataChanged(Qt::Horizontal, position, position);
}

int VirtualListModel::HeaderImage(int position) const {
  return position >= 0 && position < columnCount() ? headers_[static_cast<size_t>(position)].image
                                                   : -1;
}

// Only the header vector and its titles' storage are counted; rows cost nothing, since no cell is
// kept.
size_t VirtualListModel::FootprintBytes() const {
  size_t bytes = sizeof(*this) + headers_.capacity() * sizeof(Header);
  for (const Header& header : headers_) bytes += static_cast<size_t>(header.title.capacity()) * sizeof(QChar);
  return bytes;
}

}  // namespace tenvik::program
