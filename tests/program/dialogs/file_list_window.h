#pragma once
// A window that shows one engine file list the way the main window shows
// its folder and scan lists: a list view named "file list", its cells read
// from the engine, with the count labels, and itself as the list's owning
// window, counting the selection-size refreshes asked of it.
#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "dialogs/selection_size_owner.h"
#include "services/views/virtual_list_view.h"
#include "support/fixture_folder.h"

namespace tenvik::testing {

class FileListWindow : public QWidget, public program::SelectionSizeOwner {
 public:
  FileListWindow(program::Engine& engine, program::ListId list);
  ~FileListWindow() override;

  // Writes the files `names` (each holding its own name) into `folder`,
  // lists the folder into the list and sorts it by name; answers the count.
  int List(const FixtureFolder& folder, const QStringList& names);
  program::VirtualListView& view() { return *view_; }
  program::ListId list() const { return list_; }
  // The rows the engine holds selected.
  QList<int> SelectedRows();
  void Select(const QList<int>& rows);

  void RefreshSelectionSize() override { ++refreshes; }
  int refreshes = 0;
  QLabel* selectedLabel = nullptr;

  // Every column shown.
  static program::ColumnFlags AllColumns();

 private:
  program::Engine& engine_;
  program::ListId list_;
  std::unique_ptr<program::VirtualListView> view_;
};

}  // namespace tenvik::testing
