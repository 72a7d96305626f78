// The file popup menus: M_PopupFile over the folder list and the scan list,
// M_PopupFile2 over the lists of the results window. Both act on m_list.
// Right before one is shown, SetPopupAccess or SetPopup2Access fits its
// captions and enabled items to the list's counts, the entry under the
// mouse (its name; Open and Edit refused in the Trash) and the column
// flags. M_PopupFile comes from a table like the menu bar's: an item
// stands in its place once its command is added (AddMenuCommand).
#include <QMenu>

#include "main_window/main_window.h"
#include "main_window/menu_layout.h"
#include "review/file_popup2.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

using K = MenuEntry::Kind;

std::vector<MenuEntry> PopupMenuTable() {
  const char* popup = "M_PopupFile";
  const char* duplicates = "M_PopupFile_Duplicates";
  return {
      {K::kMenu, popup, "", QStringLiteral("File Popup")},
      {K::kItem, "M_PopupFile_Edit", popup, QStringLiteral("Edit")},
      {K::kItem, "M_PopupFile_Open", popup, QStringLiteral("Open")},
      {K::kItem, "M_PopupFile_Locate", popup, QStringLiteral("Locate")},
      {K::kSeparator, "M_PopupFile_Sep5", popup},
      {K::kItem, "M_PopupFile_Properties", popup, QStringLiteral("Properties")},
      {K::kItem, "M_PopupFile_Stats", popup, QStringLiteral("Statistics")},
      {K::kSeparator, "M_PopupFile_Sep0", popup},
      {K::kItem, "M_PopupFile_Find", popup, QStringLiteral("Find")},
      {K::kItem, "M_PopupFile_FindIn", popup, QStringLiteral("Find string in files")},
      {K::kSeparator, "M_PopupFile_Sep1", popup},
      {K::kItem, "M_PopupFile_SelectAll", popup, QStringLiteral("Select all")},
      {K::kItem, "M_PopupFile_DeselectAll", popup, QStringLiteral("Deselect all")},
      {K::kItem, "M_PopupFile_InvertAll", popup, QStringLiteral("Invert selection")},
      {K::kMenu, duplicates, popup, QStringLiteral("Select duplicate ...")},
      {K::kItem, "M_PopupFile_DupFilename", duplicates, QStringLiteral("Filename")},
      {K::kItem, "M_PopupFile_DupPath", duplicates, QStringLiteral("Path")},
      {K::kItem, "M_PopupFile_DupType", duplicates, QStringLiteral("Type")},
      {K::kItem, "M_PopupFile_DupCTime", duplicates, QStringLiteral("Creation time")},
      {K::kItem, "M_PopupFile_DupATime", duplicates, QStringLiteral("Accessed time")},
      {K::kItem, "M_PopupFile_DupMTime", duplicates, QStringLiteral("Modified time")},
      {K::kItem, "M_PopupFile_DupSize", duplicates, QStringLiteral("Size")},
      {K::kItem, "M_PopupFile_DupAtt", duplicates, QStringLiteral("Attributes")},
      {K::kItem, "M_PopupFile_RealDuplicates", popup, QStringLiteral("Select real duplicates")},
      {K::kSeparator, "M_PopupFile_Sep2", popup},
      {K::kItem, "M_PopupFile_SaveSel", popup, QStringLiteral("Save selection")},
  };
}

// The duplicate keys, each enabled while its column is shown.
struct DuplicateKey {
  const char* item;
  int column;
};
constexpr DuplicateKey kDuplicateKeys[] = {
    {"M_PopupFile_DupFilename", TV_COL_FILENAME}, {"M_PopupFile_DupPath", TV_COL_PATH},
    {"M_PopupFile_DupType", TV_COL_TYPE},         {"M_PopupFile_DupCTime", TV_COL_CREATED},
    {"M_PopupFile_DupATime", TV_COL_ACCESSED},    {"M_PopupFile_DupMTime", TV_COL_MODIFIED},
    {"M_PopupFile_DupSize", TV_COL_SIZE},         {"M_PopupFile_DupAtt", TV_COL_ATTRIB},
};

}  // namespace

void MainWindow::ConnectPopupCommands() {
  PopupMenus();
  AddMenuCommand(QStringLiteral("M_PopupFile_Edit"), [this] { M_PopupFile_Edit_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_Open"), [this] { M_PopupFile_Open_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_Locate"), [this] { M_PopupFile_Locate_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_Properties"), [this] { M_PopupFile_Properties_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_Stats"), [this] { M_PopupFile_Stats_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_Find"), [this] { M_PopupFile_Find_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_FindIn"), [this] { M_PopupFile_FindIn_Click(); });
  AddMenuCommand(QStringLiteral("M_PopupFile_SaveSel"), [this] { M_PopupFile_SaveSel_Click(); });

  // The results window borrows M_PopupFile2 while this window is shut: a
  // menu is a window of its own, so the owner gate leaves it usable.
  popup2_ = new FilePopup2(this);
  connect(popup2_->open(), &QAction::triggered, this, [this] { M_PopupFile2_Open_Click(); });
  connect(popup2_->edit(), &QAction::triggered, this, [this] { M_PopupFile2_Edit_Click(); });
  connect(popup2_->locate(), &QAction::triggered, this, [this] { M_PopupFile2_Locate_Click(); });
}

MenuLayout& MainWindow::PopupMenus() {
  if (!popup_menus_) popup_menus_ = std::make_unique<MenuLayout>(this, PopupMenuTable());
  return *popup_menus_;
}

QMenu* MainWindow::PopupMenu(const QString& name) const {
  if (name == QLatin1String("M_PopupFile2")) return popup2_;
  return popup_menus_ ? popup_menus_->Menu(name) : nullptr;
}

// Items whose command is not there yet do not exist, and are passed by.
void MainWindow::SetPopupItem(const char* name, bool enabled) {
  if (QAction* item = PopupMenus().Action(QString::fromLatin1(name))) {
    item->setEnabled(enabled);
    item->setVisible(true);
  }
}

void MainWindow::SetPopupCaption(const char* name, const QString& caption) {
  if (QAction* item = PopupMenus().Action(QString::fromLatin1(name))) item->setText(caption);
}

bool MainWindow::SetPopupAccess(int item) {
  return Trapped({"frmMain", "SetPopupAccess", "", true}, false, [&] {
    // The column flags are always whole here: the load step reads a
    // "Columns" setting of another length as ten flags (with a report).
    if (!m_list) return false;
    auto shown = [this](int column) { return m_flags[static_cast<size_t>(column)] == 1; };
    const bool all_real =
        shown(TV_COL_FILENAME) && shown(TV_COL_MODIFIED) && shown(TV_COL_SIZE) && shown(TV_COL_ATTRIB);
    Engine& engine = app_.engine();
    const auto list = static_cast<ListId>(m_list->m_list_nbr);
    const int count = engine.GetCount(list, -1);
    const int selected = engine.GetCount(list, 1);
    const PopupEntry entry = ReadPopupEntry(engine, list, item);

    SetPopupCaption("M_PopupFile_Open", PopupCaption(QStringLiteral("Open"), entry));
    SetPopupCaption("M_PopupFile_Edit", PopupCaption(QStringLiteral("Edit"), entry));
    SetPopupCaption("M_PopupFile_Locate", PopupCaption(QStringLiteral("Locate"), entry));
    // "Properties of  'a.txt'" on a row, "Properties" beside the rows.
    SetPopupCaption("M_PopupFile_Properties", entry.on_item
                                                  ? PopupCaption(QStringLiteral("Properties of"), entry)
                                                  : QStringLiteral("Properties"));
    SetPopupCaption("M_PopupFile_Stats", entry.on_item
                                             ? PopupCaption(QStringLiteral("Statistics of"), entry)
                                             : QStringLiteral("Statistics"));

    const bool openable = entry.on_item && !entry.trashed;
    const bool filled = count > 0;
    SetPopupItem("M_PopupFile_Open", openable);
    SetPopupItem("M_PopupFile_Edit", openable);
    SetPopupItem("M_PopupFile_Locate", entry.on_item);
    SetPopupItem("M_PopupFile_Sep1", openable);
    SetPopupItem("M_PopupFile_SelectAll", filled && count - selected > 0);
    SetPopupItem("M_PopupFile_DeselectAll", filled && selected > 0);
    SetPopupItem("M_PopupFile_InvertAll", filled);
    SetPopupItem("M_PopupFile_Sep2", entry.on_item);
    SetPopupItem("M_PopupFile_Duplicates", filled);
    for (const DuplicateKey& key : kDuplicateKeys) SetPopupItem(key.item, shown(key.column));
    SetPopupItem("M_PopupFile_RealDuplicates", filled && all_real);
    SetPopupItem("M_PopupFile_SaveSel", filled && selected > 0);
    SetPopupItem("M_PopupFile_Properties", entry.on_item);
    SetPopupItem("M_PopupFile_Stats", entry.on_item);
    SetPopupItem("M_PopupFile_Find", filled);
    SetPopupItem("M_PopupFile_FindIn", filled);
    return true;
  });
}

void MainWindow::ShowPopupFile(QWidget*, const QPoint& global) {
  if (QMenu* menu = PopupMenu(QStringLiteral("M_PopupFile"))) menu->popup(global);
}

bool MainWindow::SetPopup2Access(int item) {
  return Trapped({"frmMain", "SetPopup2Access", "", true}, false,
                 [&] { return popup2_->SetAccess(app_.engine(), m_list, item); });
}

void MainWindow::ShowPopupFile2(QWidget*, const QPoint& global) { popup2_->popup(global); }

// The current row of the list the popup was opened on.
bool MainWindow::CurrentEntry(ListId& list, int& row) const {
  if (!m_list) return false;
  row = m_list->GetItem();
  if (row < 0) return false;
  list = static_cast<ListId>(m_list->m_list_nbr);
  return true;
}

}  // namespace tenvik::program
