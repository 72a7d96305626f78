/*
 * Builds the file list's three-item context menu (Open, Edit, Locate) and fills it for the item
 * under the pointer. ReadPopupEntry asks the engine whether the menu is on an item, then reads
 * that item's name, made safe for a menu line, and whether the file is in the trash. PopupCaption
 * and SetAccess turn that entry into captions and enabled states.
 */
#include "review/file_popup2.h"

#include "services/files/file_utility.h"
#include "services/general/engine_items.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

QAction* AddItem(QMenu& menu, const char* name, const char* caption) {
  QAction* action = menu.addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// A name as one menu line: control characters (a newline in a name) are
// shown as U+FFFD, and "&" is doubled.
QString MenuText(QString name) {
  for (QChar& c : name) {
    if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
  }
  // A single "&" in a menu caption marks a shortcut letter; doubling it shows the character
  // itself.
  return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

PopupEntry ReadPopupEntry(Engine& engine, ListId list, int item) {
  PopupEntry entry;
  // The entry counts as an item only when the engine gives a non-zero count for -1 and item is not
  // -1; otherwise name and trashed keep their defaults.
  entry.on_item = engine.GetCount(list, -1) > 0 && item != -1;
  if (!entry.on_item) return entry;
  entry.name = MenuText(QString::fromUtf8(GetFilenameByItem(engine, list, item)));
  FileUtility file;
  entry.trashed = file.is_trashed(GetFullNameByItem(engine, list, item));
  return entry;
}

QString PopupCaption(const QString& verb, const PopupEntry& entry) {
  if (!entry.on_item) return verb;
  // Two spaces separate the verb and the quoted name: "Open" with the name a.txt gives "Open
  // 'a.txt'".
  return verb + QStringLiteral("  '") + entry.name + QLatin1Char('\'');
}

FilePopup2::FilePopup2(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("M_PopupFile2"));
  setTitle(QStringLiteral("File popup 2"));
  open_ = AddItem(*this, "M_PopupFile2_Open", "Open");
  edit_ = AddItem(*this, "M_PopupFile2_Edit", "Edit");
  locate_ = AddItem(*this, "M_PopupFile2_Locate", "Locate");
}

bool FilePopup2::SetAccess(Engine& engine, const VirtualListView* list, int item) {
  // Without a list, the menu is left as it was and the caller gets false.
  if (list == nullptr) return false;
  const PopupEntry entry = ReadPopupEntry(engine, static_cast<ListId>(list->m_list_nbr), item);
  open_->setText(PopupCaption(QStringLiteral("Open"), entry));
  edit_->setText(PopupCaption(QStringLiteral("Edit"), entry));
  locate_->setText(PopupCaption(QStringLiteral("Locate"), entry));
  // A trashed file cannot be opened or edited, but Locate stays enabled for it.
  open_->setEnabled(entry.on_item && !entry.trashed);
  edit_->setEnabled(entry.on_item && !entry.trashed);
  locate_->setEnabled(entry.on_item);
  for (QAction* action : {open_, edit_, locate_}) action->setVisible(true);
  return true;
}

}  // namespace tenvik::program
