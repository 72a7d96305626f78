// How the main window answers the two file views, VL_List (the folder
// content) and VL_File (the scan list): each cell from the engine (text,
// check box, row colours from the state cell, the type's icon), sorting by
// a header through the engine with the header's arrow, Space and Ctrl+S,
// D, I, the check box under a left click, the file popup on a right click.
// Both views share these handlers; each keeps its own FileViewState.
#include <QCheckBox>

#include "main_window/file_icons.h"
#include "main_window/main_window.h"
#include "review/cell_text.h"
#include "services/long_command.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/pointer_position.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

constexpr int kKeySpace = 0x20, kKeyS = 0x53, kKeyD = 0x44, kKeyI = 0x49;
// The rows of files in error or missing.
const QColor kFailedRowColour(255, 128, 128);
// Where a press lies in a cell: on its image (2) or its text (4).
constexpr int kHitArea = 14;

// The handlers, for their routine names.
enum FileHandler : int { kColumnClick, kText, kImage, kDraw, kKeyDown, kKeyUp, kMouseDown, kHandlerCount };

using ItemText = QByteArray (Engine::*)(ListId, int32_t, int32_t*);

// The engine's accessor of each column type that has a text.
ItemText TextOf(int type) {
  switch (type) {
    case TV_COL_FILENAME: return &Engine::GetFilename;
    case TV_COL_PATH: return &Engine::GetDirectory;
    case TV_COL_TYPE: return &Engine::GetType;
    case TV_COL_CREATED: return &Engine::GetCTime;
    case TV_COL_ACCESSED: return &Engine::GetATime;
    case TV_COL_MODIFIED: return &Engine::GetMTime;
    case TV_COL_SIZE: return &Engine::GetSize;
    case TV_COL_ATTRIB: return &Engine::GetAttributes;
    default: return nullptr;
  }
}

}  // namespace

void MainWindow::ConnectFileListViews(FileViewState& state) {
  VirtualListView* view = this->*state.view;
  FileViewState* s = &state;
  connect(view, &VirtualListView::ColumnClick, this, [this, s](int column) { FileColumnClick(*s, column); });
  connect(view, &VirtualListView::ItemTextCallback, this,
          [this, s](int row, int column, QString& text) { FileItemText(*s, row, column, text); });
  connect(view, &VirtualListView::ItemImageCallback, this,
          [this, s](int row, int column, int& image) { FileItemImage(*s, row, column, image); });
  connect(view, &VirtualListView::ItemDrawCallback, this,
          [this, s](int row, int column, QColor& back, QColor& fore, QPainter* painter, bool& drawn) {
            FileItemDraw(*s, row, column, back, fore, painter, drawn);
          });
  connect(view, &VirtualListView::KeyDown, this,
          [this, s](int code, bool ctrl, bool shift, bool) { FileKeyDown(*s, code, ctrl, shift); });
  connect(view, &VirtualListView::KeyUp, this,
          [this, s](int code, bool ctrl, bool, bool) { FileKeyUp(*s, code, ctrl); });
  connect(view, &VirtualListView::MouseDown, this, [this, s](int button, int row, int column, int hit) {
    FileMouseDown(*s, button, row, column, hit);
  });
}

const char* MainWindow::Routine(const FileViewState& state, int handler) const {
  static constexpr const char* kNames[2][kHandlerCount] = {
      {"VL_List_ColumnClick", "VL_List_ItemTextCallback", "VL_List_ItemImageCallback",
       "VL_List_ItemDrawCallback", "VL_List_KeyDown", "VL_List_KeyUp", "VL_List_MouseDown"},
      {"VL_File_ColumnClick", "VL_File_ItemTextCallback", "VL_File_ItemImageCallback",
       "VL_File_ItemDrawCallback", "VL_File_KeyDown", "VL_File_KeyUp", "VL_File_MouseDown"}};
  return kNames[&state == &m_file_view_state ? 1 : 0][handler];
}

void MainWindow::FileColumnClick(FileViewState& state, int column) {
  LongCommand hourglass(nullptr);
  VirtualListView* view = this->*state.view;
  const FileColumnMap& map = this->*state.map;
  RunTrapped({"frmMain", Routine(state, kColumnClick), "", true}, [&] {
    const int type = GetColType(map, column);
    for (size_t t = TV_COL_FILENAME; t < map.size(); ++t) {
      if (map[t].shown) view->SetHeaderIcon(map[t].position, kHeaderUnsorted);
    }
    if (column != state.last_sorted) state.descending = false;
    app_.engine().Sort(static_cast<ListId>(view->m_list_nbr), type, state.descending ? 1 : 0);
    state.descending = !state.descending;
    state.last_sorted = column;
    if (type != TV_COL_STATE && type != TV_COL_ICON) {
      view->SetHeaderIcon(column, state.descending ? kHeaderAscending : kHeaderDescending);
    }
    view->SetVisible(0);
  });
  view->Refresh();
}

void MainWindow::FileItemText(FileViewState& state, int row, int column, QString& text) {
  text.clear();
  RunTrapped({"frmMain", Routine(state, kText), "", true}, [&] {
    const ItemText accessor = TextOf(GetColType(this->*state.map, column));
    if (accessor == nullptr) return;
    const VirtualListView* view = this->*state.view;
    text = CellText((app_.engine().*accessor)(static_cast<ListId>(view->m_list_nbr), row, nullptr));
  });
}

void MainWindow::FileItemImage(FileViewState& state, int row, int column, int& image) {
  image = -1;
  RunTrapped({"frmMain", Routine(state, kImage), "", true}, [&] {
    if (GetColType(this->*state.map, column) != TV_COL_STATE) return;
    const VirtualListView* view = this->*state.view;
    image = app_.engine().GetState(static_cast<ListId>(view->m_list_nbr), row);
  });
}

void MainWindow::FileItemDraw(FileViewState& state, int row, int column, QColor& back, QColor& fore,
                              QPainter* painter, bool& drawn) {
  drawn = false;
  RunTrapped({"frmMain", Routine(state, kDraw), "", true}, [&] {
    VirtualListView* view = this->*state.view;
    const auto list = static_cast<ListId>(view->m_list_nbr);
    Engine& engine = app_.engine();
    switch (GetColType(this->*state.map, column)) {
      case TV_COL_STATE:
        // The state cell comes first: its colours paint the whole row.
        if (engine.GetFlag(list, row) < 0) {
          fore = SysColor(kSysWindow);
          back = kFailedRowColour;
        } else {
          fore = SysColor(kSysWindowText);
          back = SysColor(engine.GetState(list, row) == 0 ? kSysWindow : kSysInfoBackground);
        }
        break;
      case TV_COL_ICON: {
        int32_t icon = 0;
        if (engine.GetIcon(list, row, &icon) > 0) {
          if (!file_icons_) file_icons_ = std::make_unique<FileIcons>(engine);
          view->PaintIcon(row, column, file_icons_->Icon(icon), painter);
          drawn = true;
        }
        break;
      }
      default: break;
    }
  });
}

void MainWindow::FileKeyDown(FileViewState& state, int key_code, bool ctrl, bool shift) {
  RunTrapped({"frmMain", Routine(state, kKeyDown), "", true}, [&] {
    VirtualListView* view = this->*state.view;
    if (&state == &m_file_view_state && shift && !ui.chkRecurse->isChecked()) {
      m_shift_recurse = true;
      Panel(QStringLiteral("REC"))->setText(QStringLiteral("REC"));
    }
    if (key_code == kKeySpace) {
      const int item = view->GetItem();
      if (item == -1) return;
      app_.engine().SetState(static_cast<ListId>(view->m_list_nbr), item, -1);
      view->RepaintItem(item);
      view->SetAll();
      return;
    }
    if (!ctrl) return;
    void (VirtualListView::*change)() = nullptr;
    switch (key_code) {
      case kKeyS: change = &VirtualListView::SelectAll; break;
      case kKeyD: change = &VirtualListView::DeselectAll; break;
      case kKeyI: change = &VirtualListView::InvertAll; break;
      default: return;
    }
    ChangeWholeSelection(view, change);
  });
}

void MainWindow::ChangeWholeSelection(VirtualListView* view, void (VirtualListView::*change)()) {
  {
    // At once, without the progress monitor, but as the buttons that do the
    // same inside a frame: a click queued meanwhile (Remove) never acts on a
    // selection half changed.
    LongCommand frame(this);
    (view->*change)();
  }
  view->SetAll();
  view->Refresh();
}

void MainWindow::FileKeyUp(FileViewState& state, int, bool ctrl) {
  RunTrapped({"frmMain", Routine(state, kKeyUp), "", true}, [&] {
    // The view never reports Shift's own release; a key let go with Ctrl
    // held ends the request.
    if (&state == &m_file_view_state && ctrl && !ui.chkRecurse->isChecked()) {
      m_shift_recurse = false;
      Panel(QStringLiteral("REC"))->setText(QString());
    }
  });
}

void MainWindow::FileMouseDown(FileViewState& state, int button, int row, int column, int hit_flags) {
  RunTrapped({"frmMain", Routine(state, kMouseDown), "", true}, [&] {
    VirtualListView* view = this->*state.view;
    m_list = view;
    m_form = this;
    m_panel = Panel(QStringLiteral("TOTSEL"));
    view->SetActiveItem(row);
    if (button == kButtonLeft) {
      if ((hit_flags & kHitArea) == kHitOnIcon && column == 0 && row >= 0) {
        const auto list = static_cast<ListId>(view->m_list_nbr);
        app_.engine().SetState(list, row, -1);
        view->RepaintItem(row);
        view->SetAll();
        GetSelectionSize(list, m_flags, m_panel);
      }
    } else if (button == kButtonRight) {
      if (SetPopupAccess(row)) ShowPopupFile(this, PointerPosition());
    }
  });
}

}  // namespace tenvik::program
