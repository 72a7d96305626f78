#pragma once
// A window's menus as one table: every menu, submenu, item and separator
// with its name, caption, shortcut and place. Menus are made at once; an
// item exists only once its command is added (AddCommand), and it is
// placed where the table puts it, whatever the order of adding. A menu or
// submenu shows only while it holds an item; a separator only between two
// items.
#include <QAction>
#include <QHash>
#include <QMenu>
#include <QString>
#include <functional>
#include <vector>

class QMenuBar;

namespace tenvik::program {

struct MenuEntry {
  enum Kind { kMenu, kItem, kSeparator };
  Kind kind;
  const char* name;
  const char* parent;  // the menu holding it; "" for the menu bar
  QString caption = {};
  QString shortcut = {};  // "Ctrl+F1"
  bool checkable = false;
  bool checked = false;
};

class MenuLayout {
 public:
  // `host` is the menu bar, or the widget that owns popup-only menus.
  MenuLayout(QWidget* host, std::vector<MenuEntry> table);

  // Makes the item `name` of the table, runs `handler` when it is chosen,
  // and answers it; null for a name the table does not hold, or one already
  // added.
  QAction* AddCommand(const QString& name, std::function<void()> handler);
  // The item or menu of `name`; null when it does not exist (yet).
  QAction* Action(const QString& name) const;
  QMenu* Menu(const QString& name) const;
  // What runs every command: a gate that may refuse it (the window shut).
  void SetGuard(std::function<bool()> may_run) { may_run_ = std::move(may_run); }

 private:
  const MenuEntry* Entry(const QString& name) const;
  // Lays out a menu's actions again in table order; answers whether it
  // shows anything.
  bool Arrange(const QString& menu);

  QWidget* host_;
  QMenuBar* bar_;  // null for popup-only menus
  std::vector<MenuEntry> table_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QAction*> actions_;  // items and separators
  std::function<bool()> may_run_;
};

}  // namespace tenvik::program
