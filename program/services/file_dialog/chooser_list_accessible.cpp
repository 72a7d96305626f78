/*
 * Replaces Qt's accessible interface for the file dialog's list of files: a factory gives that one
 * view an EntryList, which counts rows under the view's root index and makes one EntryCell per row
 * on demand. A cell holds the view through a QPointer and a row number and resolves its model
 * index on every question. EntryList keeps only the cells' accessibility ids and deletes every
 * cell when the model reports a change or the view shows another root.
 */
#include "services/file_dialog/chooser_list_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QFileDialog>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {


// The entry of the folder a list shows at `row`; invalid past its end.
QModelIndex EntryAt(const QAbstractItemView* list, int row) {
  // Taken under rootIndex, so row 0 is the first entry of the folder shown, not of the model's top
  // level.
  const QAbstractItemModel* model = list != nullptr ? list->model() : nullptr;
  if (model == nullptr || row < 0) return {};
  return model->index(row, 0, list->rootIndex());
}

int EntryCount(const QAbstractItemView* list) {
  const QAbstractItemModel* model = list != nullptr ? list->model() : nullptr;
  return model != nullptr ? model->rowCount(list->rootIndex()) : 0;
}

// One entry of the folder shown, by its row.
class EntryCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  EntryCell(QAbstractItemView* list, int row) : list_(list), row_(row) {}

  // The row is checked against the current count on each call, so a cell whose folder shrank turns
  // invalid and answers nothing.
  bool isValid() const override { return list_ != nullptr && row_ < EntryCount(list_); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ != nullptr ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    return EntryAt(list_, row_).data(Qt::DisplayRole).toString();
  }
  QRect rect() const override {
    if (!isValid()) return {};
    // visualRect is in viewport coordinates; its corner is mapped to global screen coordinates,
    // the frame accessibility rectangles use.
    const QRect shown = list_->visualRect(EntryAt(list_, row_));
    return QRect(list_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    const QModelIndex entry = EntryAt(list_, row_);
    // A row scrolled out of the viewport is flagged both invisible and offscreen, yet stays
    // selectable and focusable.
    if (!list_->viewport()->rect().intersects(list_->visualRect(entry))) state.invisible = state.offscreen = true;
    state.selectable = state.focusable = true;
    state.selected = list_->selectionModel() != nullptr && list_->selectionModel()->isSelected(entry);
    // Focused only while the view itself has focus and its current index is this entry.
    state.focused = list_->hasFocus() && list_->currentIndex() == entry;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return state().selected; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  // The view's own queried interface, which indexOfChild compares with the EntryList to accept a
  // cell as its child.
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<QAbstractItemView> list_;
  int row_;
};

// The list as a list of the folder's entries: child i is the entry at row
// i, as the list's own focus and selection events count it.
class EntryList : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit EntryList(QAbstractItemView* list) : QAccessibleWidget(list, QAccessible::List), list_(list) {}
  // Cells are registered with QAccessible; each one this list made is deleted when it goes.
  ~EntryList() override { DropCells(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = list_->currentIndex();
    // A current index that is not a direct entry of the folder shown is no child of this list.
    if (!list_->hasFocus() || !current.isValid() || current.parent() != list_->rootIndex()) return nullptr;
    return Cell(current.row());
  }
  int childCount() const override { return rowCount(); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < rowCount() ? Cell(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Any interface without a table-cell part, or belonging to another table, is not a child; a
    // cell's index is its row.
    auto* cell = child != nullptr ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    return cell != nullptr && cell->table() == this ? cell->rowIndex() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The global point is mapped into the viewport, as indexAt expects.
    const QModelIndex entry = list_->indexAt(list_->viewport()->mapFromGlobal(QPoint(x, y)));
    return entry.isValid() && entry.parent() == list_->rootIndex() ? Cell(entry.row()) : nullptr;
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return column == 0 && row >= 0 && row < rowCount() ? Cell(row) : nullptr;
  }
  int selectedCellCount() const override { return selectedRowCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) cells << Cell(row);
    return cells;
  }
  QString columnDescription(int) const override { return {}; }
  int columnCount() const override { return 1; }
  int rowCount() const override { return EntryCount(list_); }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    if (list_->selectionModel() == nullptr) return rows;
    for (const QModelIndex& entry : list_->selectionModel()->selectedRows()) {
      // Selected rows outside the folder shown are skipped, so the selection counts agree with
      // childCount.
      if (entry.parent() == list_->rootIndex()) rows << entry.row();
    }
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return selectedRows().contains(row); }
  bool selectRow(int row) override {
    const QModelIndex entry = EntryAt(list_, row);
    if (!entry.isValid() || !list_->isEnabled()) return false;
    // Selection goes through the view's current index, so the view's own selection rules apply; a
    // disabled view or a row past the end refuses.
    list_->setCurrentIndex(entry);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Entries came or went: the cells made so far are dropped.
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

 private:
  QAccessibleInterface* Cell(int row) const {
    // Another folder shown: its entries are others.
    const QModelIndex root = list_->rootIndex();
    // root_ starts invalid, so the first call clears an empty cache and records the root; a new
    // folder deletes every cell, as the same rows now name other entries.
    if (root != root_) {
      DropCells();
      root_ = root;
    }
    // An id of 0 means no cell for this row yet; an id whose interface has been deleted also falls
    // through, and the new cell's id replaces it.
    if (const QAccessible::Id id = cells_.value(row)) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(id)) return known;
    }
    auto* cell = new EntryCell(list_, row);
    cells_.insert(row, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

  void DropCells() const {
    // The ids are deleted first and the hash cleared after; std::as_const keeps the loop from
    // detaching the hash.
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  QAbstractItemView* list_;
  // Mutable because cells are made lazily from the const query methods.
  mutable QHash<int, QAccessible::Id> cells_;
  mutable QModelIndex root_;  // compared only, never followed
};

// The dialog's list of files: a list view named "listView" in a file dialog.
QAccessibleInterface* ChooserListInterface(const QString& class_name, QObject* object) {
  // Only a QListView named "listView" whose window is a QFileDialog gets this interface; null for
  // any other leaves the object to other factories or Qt's default.
  if (class_name != QLatin1String("QListView")) return nullptr;
  auto* list = qobject_cast<QAbstractItemView*>(object);
  if (list == nullptr || list->objectName() != QLatin1String("listView")) return nullptr;
  if (qobject_cast<QFileDialog*>(list->window()) == nullptr) return nullptr;
  return new EntryList(list);
}

}  // namespace

void ExposeChooserListToReaders() { InstallAccessibleFactoryOnce(ChooserListInterface); }

}  // namespace tenvik::program
