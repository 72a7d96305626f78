#pragma once
// The window that shows a file list and, beside it, the total size of the
// list's selected entries (the main window's status text "Selection
// size : "). A window that changes the selection of such a list from
// outside (the find window's "Select Match") asks it to write that total
// again. The owner is the list view's `Frm`.
namespace tenvik::program {

class SelectionSizeOwner {
 public:
  virtual ~SelectionSizeOwner() = default;
  // Writes the selection-size status text again from the engine's list.
  virtual void RefreshSelectionSize() = 0;
};

}  // namespace tenvik::program
