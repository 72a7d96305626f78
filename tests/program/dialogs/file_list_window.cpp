/*
 * Builds a test window that stands in for the main window around one engine file list. The
 * constructor lays out a host widget and a count label, hands both and itself to a
 * VirtualListView, and answers the view's cell-text requests from the engine by column. List
 * writes the fixture files, has the engine find and sort them and gives the view the new count.
 * SelectedRows and Select read and write the engine's per-row state, which is where the selection
 * lives.
 */
#include "file_list_window.h"

namespace tenvik::testing {

using namespace program;

FileListWindow::FileListWindow(Engine& engine, ListId list) : engine_(engine), list_(list) {
  setObjectName(QStringLiteral("frmMain"));
  resize(560, 260);
  auto* host = new QWidget(this);
  host->setObjectName(QStringLiteral("picFile"));
  host->setGeometry(5, 5, 550, 220);
  selectedLabel = new QLabel(this);
  selectedLabel->setGeometry(5, 230, 200, 20);
  view_ = std::make_unique<VirtualListView>(engine);
  view_->m_list_nbr = list;
  view_->name = QStringLiteral("file list");
  view_->Frm = this;
  view_->labSel = selectedLabel;
  view_->Initialize(host);
  view_->InsertColumn(0, QStringLiteral("Filename"), 160, 0);
  view_->InsertColumn(1, QStringLiteral("Path"), 300, 0);
  view_->InsertColumn(2, QStringLiteral("Size"), 80, 0);
  // Column 0 reads the file name, column 1 the directory, and any other column the size, all as
  // UTF-8 bytes from the engine row.
  QObject::connect(view_.get(), &VirtualListView::ItemTextCallback,
                   [this](int row, int column, QString& text) {
                     const QByteArray bytes = column == 0   ? engine_.GetFilename(list_, row)
                                              : column == 1 ? engine_.GetDirectory(list_, row)
                                                            : engine_.GetSize(list_, row);
                     text = QString::fromUtf8(bytes);
                   });
}

FileListWindow::~FileListWindow() = default;

ColumnFlags FileListWindow::AllColumns() {
  ColumnFlags flags;
  flags.fill(1);
  return flags;
}

int FileListWindow::List(const FixtureFolder& folder, const QStringList& names) {
  for (const QString& name : names) folder.Write(name, name.toUtf8());
  engine_.Clear(list_);
  const int count = engine_.FindFiles(list_, "0" + folder.pathBytes() + "/*.*", AllColumns());
  engine_.Sort(list_, TV_COL_FILENAME, 0);
  view_->SetCount(count);
  view_->SetAll();
  view_->Refresh();
  return count;
}

QList<int> FileListWindow::SelectedRows() {
  QList<int> rows;
  for (int row = 0; row < engine_.GetCount(list_, -1); ++row) {
    // State 1 counts as selected; the engine, not the view, holds the selection.
    if (engine_.GetState(list_, row) == 1) rows << row;
  }
  return rows;
}

void FileListWindow::Select(const QList<int>& rows) {
  // Setting row -1 to 0 first clears the earlier selection, so only `rows` stay selected, as the
  // find tests rely on.
  engine_.SetState(list_, -1, 0);
  for (int row : rows) engine_.SetState(list_, row, 1);
}

}  // namespace tenvik::testing
