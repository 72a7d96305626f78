// The main window's three list views: VL_List (the folder content,
// FolderList) in PicList, VL_File (the scan list, ScanList) in picFile and
// VL_String (the string pairs, StringPairList) in picString; their count
// labels, status panels and the controls they enable, and their columns.
// Each view's column map says where each column type shows.
#include <QLabel>
#include <QPushButton>

#include "main_window/main_window.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/views/virtual_list_view.h"

namespace tenvik::program {

namespace {

struct FileColumn {
  int type;
  const char* title;
  int width;  // pixels
};

// The file views' columns in their order; the state, file name and path
// columns are always there (the flags say so), the others when shown.
constexpr FileColumn kFileColumns[] = {
    {TV_COL_STATE, "", 20},           {TV_COL_ICON, "", 20},         {TV_COL_FILENAME, "Filename", 170},
    {TV_COL_PATH, "Path", 170},       {TV_COL_TYPE, "Type", 100},    {TV_COL_CREATED, "Created", 120},
    {TV_COL_ACCESSED, "Accessed", 120}, {TV_COL_MODIFIED, "Modified", 120}, {TV_COL_SIZE, "Size", 75},
    {TV_COL_ATTRIB, "Attrib", 65}};

}  // namespace

// Makes and sets up a new view for `list` in `host`, leaves `m_list` pointing at it, and returns
// it. If `Initialize` fails it throws, and the `Trapped` wrappers of the callers turn that into a
// false return.
VirtualListView* MainWindow::MakeView(ListId list, QWidget* host, const char* routine) {
  // Cleared before the allocation: the caller has just deleted the view `m_list` may still point
  // at, so `m_list` never holds a freed view, even if `new` throws.
  m_list = nullptr;
  auto* view = new VirtualListView(app_.engine(), this);
  m_list = view;
  // The two image lists are built on the first call only, and every later view reuses them.
  if (m_item_images.isEmpty()) m_item_images = CheckBoxImages();
  if (m_header_images.isEmpty()) m_header_images = SortHeaderImages();
  view->m_list_nbr = list;
  view->MyError = &app_.errors();
  view->Interrupt = &app_.interrupt();
  view->Frm = this;
  if (!view->Initialize(host)) {
    throw std::runtime_error(std::string("The list view of ") + routine + " could not be made");
  }
  view->SetImageList(m_item_images);
  view->SetHeaderImageList(m_header_images);
  view->SetExtendedStyle(kStyleSubItemImages);
  view->SetExtendedStyle(kStyleFullRowSelect);
  return view;
}

// Replaces the view held in `view` with a fresh one for `list`, hands it the labels, panels and
// control groups from `parts`, and lays out its columns from `flags`. It returns false if any step
// throws.
bool MainWindow::InitFileView(VirtualListView*& view, ListId list, const FileViewParts& parts,
                              const ColumnFlags& flags, const char* routine) {
  return Trapped({"frmMain", routine, "Initializing Lists Collection", true}, false, [&] {
    delete view;
    view = MakeView(list, parts.host, routine);
    // The folder list is tied to `m_list_view_state`, and every other list to `m_file_view_state`.
    ConnectFileListViews(list == FolderList ? m_list_view_state : m_file_view_state);
    ConnectSizePanels(view);
    view->labCnt = parts.count;
    view->labSel = parts.selected;
    // Both file views write their counts into the same two panels.
    view->PanCnt = Panel(QStringLiteral("CNT"));
    view->PanSel = Panel(QStringLiteral("SEL"));
    view->ColOffSel = parts.off_sel;
    view->ColOnSel = parts.on_sel;
    view->ColOnCnt = parts.on_cnt;
    view->name = QStringLiteral("file list");
    if (list == FolderList) {
      SetListCols(flags);
    } else {
      SetFileCols(flags);
    }
    FollowRowsOf(view);
    // A file view starts empty. The string view, by contrast, starts with the engine's count.
    view->SetCount(0);
    view->SetAll();
    view->Refresh();
    return true;
  });
}

bool MainWindow::InitListVirtualList(const ColumnFlags& flags) {
  return InitFileView(VL_List, FolderList,
                      {ui.PicList, ui.labListCnt, ui.labListSel, {ui.comListSelAll},
                       {ui.comListDesAll, ui.comListAdd}, {ui.comListInvAll}},
                      flags, "InitListVirtualList");
}

bool MainWindow::InitFileVirtualList(const ColumnFlags& flags) {
  // The export menu item goes in the same group as Deselect All and Remove.
  return InitFileView(VL_File, ScanList,
                      {ui.picFile, ui.labFileCnt, ui.labFileSel, {ui.comFileSelAll},
                       {ui.comFileDesAll, ui.comFileRemSel, MenuItem("M_File_Export_File")},
                       {ui.comFileInvAll}},
                      flags, "InitFileVirtualList");
}

bool MainWindow::InitStringVirtualList() {
  return Trapped({"frmMain", "InitStringVirtualList", "Initializing Lists Collection", true}, false, [&] {
    delete VL_String;
    VL_String = MakeView(StringPairList, ui.picString, "InitStringVirtualList");
    VL_String->labCnt = ui.LabStringCnt;
    VL_String->labSel = ui.LabStringSel;
    VL_String->ColOffSel = {ui.comStringSelAll};
    VL_String->ColOnCnt = {ui.comStringInvAll};
    VL_String->ColOnSel = {ui.comStringDesAll, ui.comStringReplace, ui.comStringFind,
                           ui.comStringRemSel, ui.comStringReport,
                           MenuItem("M_File_Export_String")};
    VL_String->name = QStringLiteral("String list");
    ConnectStringPairView();
    SetStringCols();
    // A negative count from the engine shows as an empty list.
    VL_String->SetCount(std::max(0, app_.engine().GetCount(StringPairList, -1)));
    VL_String->SetAll();
    VL_String->Refresh();
    return true;
  });
}

bool MainWindow::SetListCols(const ColumnFlags& flags) {
  return SetFileViewCols(VL_List, m_list_map, flags, "SetListCols");
}

bool MainWindow::SetFileCols(const ColumnFlags& flags) {
  return SetFileViewCols(VL_File, m_file_map, flags, "SetFileCols");
}

// Rebuilds `map` from `flags`, then inserts the shown columns in `kFileColumns` order, numbering
// them from 0. For example, if only state, filename, path and size are flagged, they land at
// positions 0, 1, 2 and 3, and size is column 3.
bool MainWindow::SetFileViewCols(VirtualListView* view, FileColumnMap& map,
                                 const ColumnFlags& flags, const char* routine) {
  return Trapped({"frmMain", routine, "", true}, false, [&] {
    if (view == nullptr) return false;
    // A type counts as shown only when its flag is exactly 1, and every position restarts at 0.
    // `flags` needs an entry for each index of `map`.
    for (size_t type = 0; type < map.size(); ++type) map[type] = {flags[type] == 1, 0};
    view->ClearColumns();
    int16_t position = 0;
    for (const FileColumn& column : kFileColumns) {
      ColumnMapEntry& entry = map[static_cast<size_t>(column.type)];
      // A hidden type is skipped, so its entry keeps position 0 and later columns close up the
      // gap.
      if (!entry.shown) continue;
      view->InsertColumn(position, QString::fromLatin1(column.title), column.width, 0);
      entry.position = position++;
    }
    // Every header first gets the unsorted icon. Column 0, and the icon column when it is shown,
    // then get -1 instead.
    view->SetHeadersIcon(kHeaderUnsorted);
    view->SetHeaderIcon(0, -1);
    if (map[TV_COL_ICON].shown) view->SetHeaderIcon(map[TV_COL_ICON].position, -1);
    view->ResizeCols();
    view->Refresh();
    return true;
  });
}

// The string view always gets the same three columns, whatever its flags say. The flags only
// decide `shown` in `m_string_map`.
bool MainWindow::SetStringCols() {
  return Trapped({"frmMain", "SetStringCols", "", true}, false, [&] {
    for (size_t type = 0; type < m_string_map.size(); ++type) {
      m_string_map[type] = {m_string_column_flags[type] == 1, 0};
    }
    VL_String->ClearColumns();
    VL_String->InsertColumn(0, QString(), 20, 0);
    // Both text columns are inserted with width 0 and are sized by the `ResizeCols` call below.
    VL_String->InsertColumn(1, QStringLiteral("String to find"), 0, 1);
    VL_String->InsertColumn(2, QStringLiteral("Replacement string"), 0, 1);
    // Positions 0 to 2 follow the insertion order above, so column 1 is the find text and column 2
    // the replacement.
    for (int16_t type = 0; type < 3; ++type) m_string_map[static_cast<size_t>(type)].position = type;
    VL_String->SetHeadersIcon(kHeaderUnsorted);
    VL_String->SetHeaderIcon(0, -1);
    VL_String->ResizeCols();
    VL_String->Refresh();
    return true;
  });
}

// Scans the types in index order and returns the first one whose position equals `column`, or -1
// when none matches.
int MainWindow::GetColType(const FileColumnMap& map, int column) {
  for (size_t type = 0; type < map.size(); ++type) {
    if (map[type].position == column) return static_cast<int>(type);
  }
  return -1;
}

}  // namespace tenvik::program
