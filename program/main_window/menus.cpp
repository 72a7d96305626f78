// The main window's menus: the one table of every menu, item and separator
// in its place, and the commands of this file (Exit, About). The other
// items appear as their concerns add their commands (AddMenuCommand).
#include <QApplication>
#include <QMenuBar>

#include "dialogs/splash_window.h"
#include "main_window/main_window.h"
#include "main_window/menu_layout.h"
#include "main_window/web_pages.h"
#include "services/errors/report_error.h"
#include "services/windows/menu_keys_first.h"
#include "services/windows/owner_gate.h"

namespace tenvik::program {

namespace {

using K = MenuEntry::Kind;

// The menu bar holds File, Help, Tools and the products menu, in this order.
std::vector<MenuEntry> MainMenuTable() {
  // Table order is display order. The third and fourth fields are caption and shortcut, then
  // checkable and checked, so Enable Undo starts checked and Use input/output files starts
  // unchecked. The two product captions come from the first two kWebPages products.
  return {
      {K::kMenu, "M_FileMenu", "", QStringLiteral("File")},
      {K::kMenu, "M_File_Import", "M_FileMenu", QStringLiteral("Import")},
      {K::kItem, "M_File_Import_File", "M_File_Import", QStringLiteral("Scan File list"), QStringLiteral("Ctrl+B")},
      {K::kItem, "M_File_Import_String", "M_File_Import", QStringLiteral("Strings list"), QStringLiteral("Ctrl+E")},
      {K::kMenu, "M_File_Export", "M_FileMenu", QStringLiteral("Export")},
      {K::kItem, "M_File_Export_File", "M_File_Export", QStringLiteral("Scan File list"), QStringLiteral("Ctrl+F")},
      {K::kItem, "M_File_Export_String", "M_File_Export", QStringLiteral("Strings list"), QStringLiteral("Ctrl+G")},
      {K::kSeparator, "M_File_Sep0", "M_FileMenu"},
      {K::kItem, "M_File_UndoEnable", "M_FileMenu", QStringLiteral("Enable Undo"), QString(), true, true},
      {K::kItem, "M_File_Undo", "M_FileMenu", QStringLiteral("Undo last changes"), QStringLiteral("Ctrl+H")},
      {K::kSeparator, "M_File_Sep1", "M_FileMenu"},
      {K::kItem, "M_File_Panel1", "M_FileMenu", QStringLiteral("Panel 1"), QStringLiteral("Ctrl+F1")},
      {K::kItem, "M_File_Panel2", "M_FileMenu", QStringLiteral("Panel 2"), QStringLiteral("Ctrl+F2")},
      {K::kSeparator, "M_File_Sep2", "M_FileMenu"},
      {K::kItem, "M_File_Exit", "M_FileMenu", QStringLiteral("Exit")},

      {K::kMenu, "M_Help", "", QStringLiteral("Help")},
      {K::kItem, "M_HelpAbout", "M_Help", QStringLiteral("About")},
      {K::kItem, "M_HelpDoc", "M_Help", QStringLiteral("Online documentation")},
      {K::kItem, "M_HelpWeb", "M_Help", QStringLiteral("MERVO Find and Replace web site")},

      {K::kMenu, "M_Tools", "", QStringLiteral("Tools")},
      {K::kItem, "M_ToolsOptions", "M_Tools", QStringLiteral("Options"), QStringLiteral("Ctrl+J")},
      {K::kItem, "M_ToolsDisplayOptions", "M_Tools", QStringLiteral("Preferences"), QStringLiteral("Ctrl+K")},
      {K::kItem, "M_ToolsProjectClear", "M_Tools", QStringLiteral("Reset all parameters")},
      {K::kSeparator, "M_ToolsSep0", "M_Tools"},
      {K::kItem, "M_ToolsIOFiles", "M_Tools", QStringLiteral("Use input/output files"), QStringLiteral("Ctrl+M"), true},
      {K::kSeparator, "M_ToolsSep1", "M_Tools"},
      {K::kItem, "M_ToolsDisplayLog", "M_Tools", QStringLiteral("View error Log"), QStringLiteral("Ctrl+N")},
      {K::kItem, "M_ToolsClearLog", "M_Tools", QStringLiteral("Clear error log")},
      {K::kSeparator, "M_ToolsSep2", "M_Tools"},
      {K::kItem, "M_ToolsSpecialChars", "M_Tools", QStringLiteral("ASCII characters"), QStringLiteral("Ctrl+P")},

      {K::kMenu, "M_Mervo", "", QStringLiteral("MERVO products")},
      {K::kItem, "M_Mervo1", "M_Mervo", QString::fromUtf8(kWebPages.products[0].caption)},
      {K::kItem, "M_Mervo2", "M_Mervo", QString::fromUtf8(kWebPages.products[1].caption)},
  };
}

}  // namespace

void MainWindow::BuildMenus() {
  // The layout must exist before any AddMenuCommand, which dereferences menus_; passing menuBar()
  // gives it a bar, so its top menus go into the bar.
  menus_ = std::make_unique<MenuLayout>(menuBar(), MainMenuTable());
  menuBar()->setObjectName(QStringLiteral("MenuBar"));
  // OwnerGate is asked on every trigger, so a command chosen while the gate answers false is
  // dropped without running its handler.
  menus_->SetGuard([this] { return OwnerGate::IsEnabled(this); });
  // After these two calls only File (holding Exit) and Help (holding About) show. Tools and the
  // products menu stay out of the bar until one of their items is added.
  AddMenuCommand(QStringLiteral("M_File_Exit"), [this] { M_File_Exit_Click(); });
  AddMenuCommand(QStringLiteral("M_HelpAbout"), [this] { M_HelpAbout_Click(); });
  GiveMenuKeysFirst(this);
}

// The bar's table is tried first. AddCommand answers null for a name that table does not hold, or
// one already added, and the name then goes on to the popup table, which PopupMenus creates on
// first use.
QAction* MainWindow::AddMenuCommand(const QString& name, std::function<void()> handler) {
  // An item of the menu bar's menus, or of the file popup menu.
  if (QAction* item = menus_->AddCommand(name, handler)) return item;
  // Only this call moves the handler; the first call gets a copy because AddCommand takes it by
  // value.
  return PopupMenus().AddCommand(name, std::move(handler));
}

QAction* MainWindow::MenuItem(const QString& name) const {
  if (QAction* item = menus_->Action(name)) return item;
  // This never creates the popup layout, so a popup item asked for before PopupMenus has run comes
  // back null.
  return popup_menus_ ? popup_menus_->Action(name) : nullptr;
}

void MainWindow::M_File_Exit_Click() {
  RunTrapped({"frmMain", "M_File_Exit_Click", "", true}, [&] { close(); });
}

void MainWindow::M_HelpAbout_Click() {
  RunTrapped({"frmMain", "M_HelpAbout_Click"}, [&] { SplashWindow::ShowAbout(this); });
}

}  // namespace tenvik::program
