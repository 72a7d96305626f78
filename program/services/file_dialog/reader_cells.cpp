#include "services/file_dialog/reader_cells.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QWidget>
#include <climits>

namespace tenvik::program {

namespace {

// Qt numbers interfaces one after another from this one up, back to it
// past the last.
constexpr QAccessible::Id kFirstId = QAccessible::Id(INT_MAX) + 1;

QAccessible::Id After(QAccessible::Id id) { return id == UINT_MAX - 1 ? kFirstId : id + 1; }

// The number the next interface gets: a widget's interface made and let go.
QAccessible::Id NextId() {
  QWidget marker;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&marker);
  return iface != nullptr ? QAccessible::uniqueId(iface) : 0;
}

}  // namespace

ReaderCells::ReaderCells() : first_(NextId()) {}

void ReaderCells::DeleteCellsOf(QFileDialog* dialog) const {
  const QAccessible::Id end = NextId();
  if (first_ == 0 || end == 0) return;
  const QList<QAbstractItemView*> lists = dialog->findChildren<QAbstractItemView*>();
  for (QAccessible::Id id = first_; id != end; id = After(id)) {
    QAccessibleInterface* cell = QAccessible::accessibleInterface(id);
    // A cell has no object of its own; its list answers as its parent.
    if (cell == nullptr || cell->object() != nullptr || !cell->isValid()) continue;
    const QAccessibleInterface* list = cell->parent();
    const auto* view = list != nullptr ? qobject_cast<const QAbstractItemView*>(list->object()) : nullptr;
    if (view == nullptr || !lists.contains(view)) continue;
    // A flat list's or a table's cells are kept by its interface, which
    // moves and deletes them as its model changes and as it goes: one
    // deleted here would be reached there. Only a tree keeps none.
    if (list->role() == QAccessible::Tree) QAccessible::deleteAccessibleInterface(id);
  }
}

}  // namespace tenvik::program
