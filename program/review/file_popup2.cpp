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

// "Open  'name'": two blanks before the quote.
QString Named(const char* verb, const QString& name) {
  return QString::fromLatin1(verb) + QStringLiteral("  '") + name + QLatin1Char('\'');
}

}  // namespace

FilePopup2::FilePopup2(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("M_PopupFile2"));
  setTitle(QStringLiteral("File popup 2"));
  open_ = AddItem(*this, "M_PopupFile2_Open", "Open");
  edit_ = AddItem(*this, "M_PopupFile2_Edit", "Edit");
  locate_ = AddItem(*this, "M_PopupFile2_Locate", "Locate");
}

bool FilePopup2::SetAccess(Engine& engine, const VirtualListView* list, int item) {
  if (list == nullptr) return false;
  const auto list_id = static_cast<ListId>(list->m_list_nbr);
  const bool on_item = engine.GetCount(list_id, -1) > 0 && item != -1;
  bool trashed = false;
  if (on_item) {
    const QString name = QString::fromUtf8(GetFilenameByItem(engine, list_id, item));
    FileUtility file;
    trashed = file.is_trashed(GetFullNameByItem(engine, list_id, item));
    open_->setText(Named("Open", name));
    edit_->setText(Named("Edit", name));
    locate_->setText(Named("Locate", name));
  } else {
    open_->setText(QStringLiteral("Open"));
    edit_->setText(QStringLiteral("Edit"));
    locate_->setText(QStringLiteral("Locate"));
  }
  open_->setEnabled(on_item && !trashed);
  edit_->setEnabled(on_item && !trashed);
  locate_->setEnabled(on_item);
  for (QAction* action : {open_, edit_, locate_}) action->setVisible(true);
  return true;
}

}  // namespace tenvik::program
