#pragma once
// M_PopupFile2, the popup menu the results lists borrow from the main
// window: Open, Edit and Locate the file of a row. The main window owns one,
// runs its three commands, and answers SetPopup2Access with SetAccess.
#include <QMenu>

#include "services/engine/engine.h"

namespace tenvik::program {

class VirtualListView;

class FilePopup2 : public QMenu {
  Q_OBJECT

 public:
  explicit FilePopup2(QWidget* parent = nullptr);

  QAction* open() const { return open_; }
  QAction* edit() const { return edit_; }
  QAction* locate() const { return locate_; }

  // Sets the captions and enabled states for row `item` of `list`'s engine
  // list (-1: beside the rows): on a row of a non-empty list the captions
  // name the file ("Open  'a.txt'"), Open and Edit are enabled unless the
  // file lies in the Trash, Locate is enabled; otherwise the plain captions
  // and all three disabled. False, with nothing changed, without a list.
  bool SetAccess(Engine& engine, const VirtualListView* list, int item);

 private:
  QAction* open_;
  QAction* edit_;
  QAction* locate_;
};

}  // namespace tenvik::program
