#pragma once
// What a screen reader was told of the file dialog's lists goes with the
// dialog. Qt's accessible detail view (a tree) makes a new interface for
// every cell a reader asks about, keeps none of them, and leaves each in
// Qt's accessibility cache for as long as the program runs, holding a
// persistent index into the dialog's file model. That model outlives the
// dialog (model_parking.h) and goes later; as Qt sorts it, an index can drop
// out of the model's own list and is then not cleared when the model goes,
// so the cell left in the cache reaches the model after it has gone (the
// program ended with a crash). So every cell interface made for the
// dialog's trees while it lived is deleted with the dialog, while its model
// still lives. A flat list's or a table's cells are another matter: its own
// interface keeps them, moves and deletes them as its model changes and as
// it goes, and would reach one deleted here (a chooser closed after a
// reader asked the items of its look-in box crashed so): those are left to it.
#include <QAccessible>

class QFileDialog;

namespace tenvik::program {

class ReaderCells {
 public:
  // Marks where the interfaces made for a dialog made next begin.
  ReaderCells();
  // Deletes the cell interfaces made since for a tree of `dialog`.
  void DeleteCellsOf(QFileDialog* dialog) const;

 private:
  QAccessible::Id first_;
};

}  // namespace tenvik::program
