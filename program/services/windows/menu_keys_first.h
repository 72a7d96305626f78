#pragma once
// A window's menu shortcuts win over the control that has the focus. Under
// some desktop key schemes (X11's) a single-line box claims Ctrl+E (end of
// line), Ctrl+K (delete to the end) and other keys the menus use, through
// the shortcut-override event; then the menu item never runs from a text
// box. This hands such a key back to the shortcut whenever an enabled
// action of the window carries it.
class QWidget;

namespace tenvik::program {

// For as long as `window` (a top-level widget) lives.
void GiveMenuKeysFirst(QWidget* window);

}  // namespace tenvik::program
