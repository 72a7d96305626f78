#pragma once
// M_PopupFile2, the popup menu the results lists borrow from the main
// window: Open, Edit and Locate the file of a row. The main window owns one,
// runs its three commands, and answers SetPopup2Access with SetAccess.
#include <QMenu>

#include "services/engine/engine.h"

namespace tenvik::program {

class VirtualListView;

// What a file popup menu shows of the entry under the mouse pointer.
struct PopupEntry {
  // A row of a non-empty list (the row itself is not compared with the count).
  bool on_item = false;
  // The entry's file lies in the Trash: it is not opened or edited.
  bool trashed = false;
  // The file name without its folder, as a menu shows it.
  QString name;
};
PopupEntry ReadPopupEntry(Engine& engine, ListId list, int item);

// A caption naming the entry: "Open  'a.txt'" (two blanks before the
// quote); the plain verb when `entry` is on no row. A "&" in the name is
// shown as it is, never taken for a keyboard mnemonic.
QString PopupCaption(const QString& verb, const PopupEntry& entry);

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
