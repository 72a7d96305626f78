#pragma once
// What a screen reader meets in a virtual list: a table whose cells read as
// their text, asked of the owner as painting asks it, and whose check cells
// (the boxes of the state column) are check boxes that say whether they are
// ticked and offer a toggle that ticks or unticks the row as a click on the
// box does. Qt's own table reads such a cell as an empty one, and its
// toggle only moves the row highlight. A mark cell (the results' tick or
// cross) reads as the row with its mark in words; a header with no caption
// by what its column shows. While the list has the focus, its focus child
// is the current row's first cell, which reads as the row with its tick or
// mark: a reader is told the list's focus there.
namespace tenvik::program {

class VirtualListWidget;

// Installs this once for the application; later calls do nothing.
void ExposeVirtualListsAsTables();

// Tells a screen reader that the check cell at `row`, `column` of `list`
// was ticked or unticked (a reader announces a tick only from this).
void TellTickChanged(VirtualListWidget* list, int row, int column);

}  // namespace tenvik::program
