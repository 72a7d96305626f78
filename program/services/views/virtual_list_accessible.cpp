/*
 * Shows screen readers each VirtualListWidget as a table of cells. ListInterface, the factory,
 * answers a ListTable for the widget, and the table makes one ListCell per row and column on
 * demand, with the header row counted as row -1. Cells are registered with QAccessible and cached
 * by row and column. The cache reuses a cell while its id still resolves and deletes them all when
 * the model changes or the table is destroyed. Every text, state and action is asked of the list's
 * VirtualListView when needed, so nothing is stored beside it. ExposeVirtualListsAsTables installs
 * the factory, and TellTickChanged tells readers a check cell flipped.
 */
#include "services/views/virtual_list_accessible.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>

#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/accessible_factory.h"
#include "services/windows/reader_focus.h"

namespace tenvik::program {

namespace {

// Row of the header's cells. The child numbering adds HeaderRows(), so this row becomes child row
// 0.
constexpr int kHeaderRow = -1;

// One cell of the list, or of its header row (row -1).
class ListCell : public QAccessibleInterface,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface {
 public:
  // A cell holds no data of its own: the list, row and column are its whole state.
  ListCell(VirtualListWidget* list, int row, int column) : list_(list), row_(row), column_(column) {}

  // Only upper bounds are checked, so the header row -1 passes. A list that is gone, or rows
  // removed below this cell, make it invalid.
  bool isValid() const override {
    return list_ != nullptr && row_ < list_->view().RowCount() && column_ < list_->view().GetColumnCount();
  }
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
    VirtualListView& view = list_->view();
    if (row_ == kHeaderRow) return view.SpokenColumnName(column_);
    // While the view's painting is suspended, body cells say nothing; header cells still give
    // their column names.
    if (view.PaintingSuspended()) return {};
    const QString text = view.AskText(row_, column_);
    if (!text.isEmpty()) return text;
    if (view.IsCheckCell(row_, column_)) {
      // A box alone reads as its column's title, or as the row's first text
      // (the file ticked): "checked" is its state.
      if (const QString title = view.GetColumnName(column_); !title.isEmpty()) return title;
      return FirstText();
    }
    // A mark reads as its words after the row it marks: "a.txt, matched".
    const QString mark = view.ImageName(row_, column_);
    if (mark.isEmpty()) return {};
    const QString first = FirstText();
    return first.isEmpty() ? mark : first + QStringLiteral(", ") + mark;
  }

  // Scans the row's columns from the left, this cell's own column included, and answers the first
  // non-empty text.
  QString FirstText() const {
    VirtualListView& view = list_->view();
    for (int other = 0; other < view.GetColumnCount(); ++other) {
      if (const QString first = view.AskText(row_, other); !first.isEmpty()) return first;
    }
    return {};
  }

  // Both branches answer global screen coordinates. A header section is mapped from the header's
  // viewport, and a body cell from the list's viewport.
  QRect rect() const override {
    if (!isValid()) return {};
    if (row_ == kHeaderRow) {
      const QHeaderView* header = list_->header();
      const QRect section(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                          header->height());
      return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
    }
    const QRect cell = list_->visualRect(list_->model()->index(row_, column_));
    return QRect(list_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }

  QAccessible::Role role() const override {
    if (row_ == kHeaderRow) return QAccessible::ColumnHeader;
    // A reader knows a check box by its role (the bus carries no "checkable").
    return isValid() && list_->view().IsCheckCell(row_, column_) ? QAccessible::CheckBox : QAccessible::Cell;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    // Header cells report an empty state: never selected, focusable or checkable.
    if (row_ == kHeaderRow) return state;
    const QRect shown = list_->viewport()->rect();
    const QRect cell = list_->visualRect(list_->model()->index(row_, column_));
    // A cell scrolled out of the viewport reads as both invisible and offscreen.
    if (!shown.intersects(cell)) state.invisible = state.offscreen = true;
    state.selectable = true;
    state.focusable = true;
    const QModelIndex current = list_->currentIndex();
    // Selection follows the current row, so every cell of that row reads selected. Focus goes only
    // to the current column's cell, and only while the list has the focus.
    state.selected = current.row() == row_;
    state.focused = state.selected && current.column() == column_ && list_->hasFocus();
    if (list_->view().IsCheckCell(row_, column_)) {
      state.checkable = true;
      state.checked = list_->view().IsTicked(row_, column_);
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // Table cell.
  bool isSelected() const override { return row_ >= 0 && list_->view().GetItem() == row_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  // Actions: a check cell toggles; any cell of a row makes it current.
  QStringList actionNames() const override {
    // Header and invalid cells offer no actions. A check cell lists toggle before set-focus.
    if (!isValid() || row_ == kHeaderRow) return {};
    QStringList names{setFocusAction()};
    if (list_->view().IsCheckCell(row_, column_)) names.prepend(toggleAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (!isValid() || row_ == kHeaderRow) return;
    if (name == toggleAction()) {
      list_->view().ClickCheckBox(row_, column_);
    } else if (name == setFocusAction() && list_->isEnabled()) {
      list_->setFocus(Qt::OtherFocusReason);
      list_->view().SetActiveItem(row_);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
  }

 private:
  // A QPointer, so a deleted list leaves cells that answer invalid instead of pointing at freed
  // memory.
  QPointer<VirtualListWidget> list_;
  int row_;
  int column_;
};

// The list as a table of cells, the header's cells first: the child index
// of a cell is (row + 1) * columns + column, as the list's own focus events
// count it.
class ListTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListTable(VirtualListWidget* list) : QAccessibleWidget(list, QAccessible::Table), list_(list) {}
  // The cells this table registered are deleted with it.
  ~ListTable() override { DropCells(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Named by its own name, or by the frame around it (" Files to scan ").
  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    // Other texts, or a name the widget already has, are answered unchanged.
    if (t != QAccessible::Name || !text.isEmpty()) return text;
    // The search climbs to the nearest group box with a non-blank title and stops at the window.
    // Without one, it falls back to the view's own name.
    for (QWidget* outer = list_->parentWidget(); outer != nullptr && !outer->isWindow();
         outer = outer->parentWidget()) {
      if (auto* frame = qobject_cast<QGroupBox*>(outer); frame != nullptr && !frame->title().trimmed().isEmpty()) {
        return frame->title().trimmed();
      }
    }
    return list_->view().name;
  }

  // The current row, by its first cell, while the list has the focus.
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = list_->currentIndex();
    if (!list_->hasFocus() || !current.isValid()) return nullptr;
    // The reader is given column 0 of the current row, whatever the current column is.
    return cellAt(current.row(), 0);
  }

  // With 10 rows and 3 columns there are (10 + 1) × 3 = 33 children; children 0 to 2 are the
  // header.
  int childCount() const override { return (rowCount() + HeaderRows()) * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    if (columns == 0 || index < 0 || index >= childCount()) return nullptr;
    // With 3 columns, child 7 is row 7 / 3 − 1 = 1, column 7 % 3 = 1.
    return Cell(index / columns - HeaderRows(), index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->role() == QAccessible::Table) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    // Only cells that report this table as theirs are counted; others answer -1.
    if (cell == nullptr || cell->table() != this) return -1;
    return (cell->rowIndex() + HeaderRows()) * columnCount() + cell->columnIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint point = list_->viewport()->mapFromGlobal(QPoint(x, y));
    // Points are looked up in the viewport, so a point over the header finds no cell.
    const QModelIndex index = list_->indexAt(point);
    return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
  }

  // Table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Header cells are reachable only through child(), not through cellAt().
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return Cell(row, column);
  }
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) cells << Cell(row, column);
    }
    return cells;
  }
  QString columnDescription(int column) const override { return list_->view().GetColumnName(column); }
  int columnCount() const override { return list_->view().GetColumnCount(); }
  int rowCount() const override { return list_->view().RowCount(); }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  // The view has at most one selected row, GetItem(), with a negative value meaning none.
  int selectedRowCount() const override { return list_->view().GetItem() >= 0 ? 1 : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    const int row = list_->view().GetItem();
    return row >= 0 ? QList<int>{row} : QList<int>{};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return row >= 0 && list_->view().GetItem() == row; }
  // Selecting a row makes it the view's active item. Rows out of range and a disabled list are
  // refused.
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount() || !list_->isEnabled()) return false;
    list_->view().SetActiveItem(row);
    return true;
  }
  bool selectColumn(int) override { return false; }
  // A row cannot be unselected from a reader.
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Rows or columns came or went: the cells made so far are dropped.
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

 private:
  // The list's own events count the header row, shown or not.
  static int HeaderRows() { return 1; }

  QAccessibleInterface* Cell(int row, int column) const {
    // The row's 32 bits are taken unsigned, so the header row −1 gets its own key: row −1, column
    // 2 becomes 0xFFFFFFFF00000002.
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    // A cached id is reused only while QAccessible still resolves it; otherwise a fresh cell
    // replaces the entry.
    if (const QAccessible::Id id = cells_.value(key)) {
      if (QAccessibleInterface* known = QAccessible::accessibleInterface(id)) return known;
    }
    auto* cell = new ListCell(list_, row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }

  void DropCells() {
    // Deleting through QAccessible also removes the ids from its registry, and the cache is
    // emptied so Cell starts over.
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  VirtualListWidget* list_;
  // Mutable because const lookups such as child() and cellAt() fill the cache.
  mutable QHash<quint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> ListCell::columnHeaderCells() const {
  QAccessibleInterface* table = parent();
  if (table == nullptr || list_ == nullptr) return {};
  // The header row takes children 0 to columns − 1, so child(column_) is this column's header
  // cell.
  return {table->child(column_)};
}

QAccessibleInterface* ListInterface(const QString& class_name, QObject* object) {
  // The class name must match exactly, so a subclass reporting another name gets no table from
  // here.
  if (class_name != QLatin1String(VirtualListWidget::staticMetaObject.className())) return nullptr;
  auto* list = qobject_cast<VirtualListWidget*>(object);
  return list != nullptr ? new ListTable(list) : nullptr;
}

}  // namespace

void ExposeVirtualListsAsTables() {
  InstallAccessibleFactoryOnce(ListInterface);
  TellReadersTheFocusOnce();  // a list's focus told as its row
}

void TellTickChanged(VirtualListWidget* list, int row, int column) {
  // Does nothing when no accessibility client is active or no list is given.
  if (!QAccessible::isActive() || list == nullptr) return;
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
  QAccessibleInterface* cell =
      table != nullptr && table->tableInterface() != nullptr ? table->tableInterface()->cellAt(row, column) : nullptr;
  // cellAt rejects the header row and any row or column out of range.
  if (cell == nullptr) return;
  QAccessible::State changed;
  // Only "checked" is marked as changed; the reader then asks the cell for its new state.
  changed.checked = true;
  QAccessibleStateChangeEvent event(cell, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace tenvik::program
