/*
 * Builds a window's menus from one table. The constructor makes every menu and separator at once,
 * and AddCommand makes each item later, on demand. After each change Arrange rebuilds the menus'
 * action lists in table order from what exists in menus_ and actions_. An empty submenu is left
 * out, and so is a separator that would start a menu, end one or sit beside another. Action and
 * Menu look entries up by name.
 */
#include "main_window/menu_layout.h"

#include <QMenuBar>

namespace tenvik::program {

// bar_ is null whenever host is not a QMenuBar, and that switches Arrange to laying out each
// top-level menu on its own.
MenuLayout::MenuLayout(QWidget* host, std::vector<MenuEntry> table)
    : host_(host), bar_(qobject_cast<QMenuBar*>(host)), table_(std::move(table)) {
  for (const MenuEntry& entry : table_) {
    const QString name = QString::fromLatin1(entry.name);
    if (entry.kind == MenuEntry::kMenu) {
      auto* menu = new QMenu(entry.caption, host_);
      menu->setObjectName(name);
      // The menu action carries the same name, so Action(name) can answer a submenu through its
      // menuAction.
      menu->menuAction()->setObjectName(name);
      menus_.insert(name, menu);
    } else if (entry.kind == MenuEntry::kSeparator) {
      auto* separator = new QAction(host_);
      separator->setObjectName(name);
      separator->setSeparator(true);
      actions_.insert(name, separator);
    }
  }
  // With no item added yet every menu is empty, so this only clears the bar and shows nothing.
  Arrange(QString());
}

const MenuEntry* MenuLayout::Entry(const QString& name) const {
  for (const MenuEntry& entry : table_) {
    if (name == QLatin1String(entry.name)) return &entry;
  }
  return nullptr;
}

QAction* MenuLayout::AddCommand(const QString& name, std::function<void()> handler) {
  const MenuEntry* entry = Entry(name);
  // A separator, a menu, an unknown name or a repeated name gives null, and a repeat never
  // replaces the first action.
  if (entry == nullptr || entry->kind != MenuEntry::kItem || actions_.contains(name)) return nullptr;
  auto* action = new QAction(entry->caption, host_);
  action->setObjectName(name);
  if (!entry->shortcut.isEmpty()) action->setShortcut(QKeySequence(entry->shortcut));
  action->setShortcutContext(Qt::WindowShortcut);
  action->setCheckable(entry->checkable);
  action->setChecked(entry->checked);
  QObject::connect(action, &QAction::triggered, host_, [this, handler = std::move(handler)] {
    // The guard is asked at each trigger, not when the item is added, and an unset guard lets
    // every command run.
    if (!may_run_ || may_run_()) handler();
  });
  // The window's shortcuts work while its menus are closed.
  if (bar_ != nullptr && bar_->parentWidget() != nullptr) bar_->parentWidget()->addAction(action);
  actions_.insert(name, action);
  // Rearranging everything puts the item at its table place whatever the order of adding: adding
  // About first shows only Help, and adding Exit later places File before it.
  Arrange(QString());
  return action;
}

QAction* MenuLayout::Action(const QString& name) const {
  if (QMenu* menu = menus_.value(name)) return menu->menuAction();
  return actions_.value(name);
}

QMenu* MenuLayout::Menu(const QString& name) const { return menus_.value(name); }

bool MenuLayout::Arrange(const QString& menu_name) {
  if (menu_name.isEmpty() && bar_ == nullptr) {
    // Popup-only menus: each is laid out, none stands in a bar.
    for (const MenuEntry& entry : table_) {
      if (entry.kind == MenuEntry::kMenu && *entry.parent == '\0') Arrange(QString::fromLatin1(entry.name));
    }
    return false;
  }
  QWidget* host = menu_name.isEmpty() ? static_cast<QWidget*>(bar_) : menus_.value(menu_name);
  // Every action is taken off and placed again from the table; removing does not delete them,
  // since host_ owns them.
  for (QAction* action : host->actions()) host->removeAction(action);
  bool shown_any = false;
  QAction* pending_separator = nullptr;
  for (const MenuEntry& entry : table_) {
    if (menu_name != QLatin1String(entry.parent)) continue;
    const QString name = QString::fromLatin1(entry.name);
    QAction* action = nullptr;
    if (entry.kind == MenuEntry::kSeparator) {
      // A separator is only held until an item follows it, so a leading or trailing separator
      // never shows, and Sep0 then Sep1 with nothing between them show once.
      if (shown_any) pending_separator = actions_.value(name);
      continue;
    }
    if (entry.kind == MenuEntry::kMenu) {
      // Recursion decides whether the submenu appears at all: it shows only if Arrange finds
      // something inside it.
      if (Arrange(name)) action = menus_.value(name)->menuAction();
    } else {
      action = actions_.value(name);
    }
    if (action == nullptr) continue;
    if (pending_separator != nullptr) host->addAction(pending_separator);
    pending_separator = nullptr;
    host->addAction(action);
    shown_any = true;
  }
  return shown_any;
}

}  // namespace tenvik::program
