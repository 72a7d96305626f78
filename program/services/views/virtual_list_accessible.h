#pragma once
// What a screen reader meets in a virtual list: a table whose cells read as
// their text, asked of the owner as painting asks it, and whose check cells
// (the boxes of the state column) say whether they are ticked and offer a
// toggle that ticks or unticks the row as a click on the box does. Qt's own
// table reads such a cell as an empty one, and its toggle only moves the
// row highlight.
namespace tenvik::program {

// Installs this once for the application; later calls do nothing.
void ExposeVirtualListsAsTables();

}  // namespace tenvik::program
