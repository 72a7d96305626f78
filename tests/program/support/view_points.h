#pragma once
// Where a user clicks in a list view: a cell's centre, the check box of a
// row's state cell, a column header; and the header marks as a list.
#include <QHeaderView>
#include <QList>
#include <QPoint>
#include <QTest>

#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"

namespace tenvik::testing {

inline QPoint Cell(program::VirtualListView* view, int row, int column) {
  return view->hWnd()->visualRect(view->model()->index(row, column)).center();
}

// The middle of the check box image in the cell (row, column).
inline QPoint CheckBox(program::VirtualListView* view, int row, int column = 0) {
  const QRect cell = view->hWnd()->visualRect(view->model()->index(row, column));
  return QPoint(cell.left() + 9, cell.center().y());
}

inline void ClickCell(program::VirtualListView* view, const QPoint& at,
                      Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(view->hWnd()->viewport(), button, {}, at);
}

inline void ClickHeader(program::VirtualListView* view, int column) {
  QHeaderView* header = view->hWnd()->header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

inline QList<int> HeaderIcons(program::VirtualListView* view) {
  QList<int> icons;
  for (int column = 0; column < view->GetColumnCount(); ++column) icons << view->HeaderIcon(column);
  return icons;
}

}  // namespace tenvik::testing
