/*
 * Drives one results list through a VirtualListView. The three spec constants tell the lists apart
 * by engine list, routine name prefix, captions, column shares and sort export. The constructor
 * derives the routine names used in error reports. Initialize creates the view, connects its
 * signals to the panel's handlers, sets the columns and leaves zero rows; Fill then takes the row
 * count from the engine. The view asks for each cell's image, text and background through
 * callbacks that read the engine's flag for the row. Each handler runs trapped under an ErrorSite
 * naming its routine.
 */
#include "review/result_list_panel.h"

#include <QLabel>
#include <functional>

#include "review/cell_text.h"
#include "services/long_command.h"
#include "review/review_images.h"
#include "review/review_owner.h"
#include "services/errors/report_error.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/pointer_position.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

// The two numbers are the path's and the fourth column's shares of the free width, with the
// filename's 3. The matched list therefore shares 3:3:1.
const ResultListSpec kMatchedListSpec{ResultList, "VL_Result", "File match list", "Count",
                                      3, 1, &Engine::SortResult};
const ResultListSpec kNoMatchListSpec{NoMatchList, "VL_ResultNoMatch", "File no match list",
                                      "Count", 3, 1, &Engine::SortResultNoMatch};
const ResultListSpec kErrorListSpec{ErrorList, "VL_ResultError", "File Error list", "Info",
                                    // "error (see error log)" needs more room than a count
                                    2, 2, &Engine::SortResultError};

namespace {

// The module name in every error report this list makes.
constexpr const char* kModule = "frmResult";
constexpr int kStateColumnWidth = 20;

struct ColumnSpec {
  const char* caption;  // null: the list's own caption
  int width;
  int factor;
};
// The path's and the fourth column's shares come from the list's own spec.
constexpr ColumnSpec kColumns[] = {{"", kStateColumnWidth, 0}, {"Filename", 0, 3}, {"Path", 0, 0},
                                   {nullptr, 0, 0}};
constexpr int kColumnCount = 4;

// The keys that move the current row (Page Up, Page Down, End, Home, Up, Down).
bool MovesTheRow(int key) { return (key >= 0x21 && key <= 0x24) || key == 0x26 || key == 0x28; }

constexpr int kKeyS = 0x53, kKeyD = 0x44, kKeyI = 0x49;

}  // namespace

ResultListPanel::ResultListPanel(Engine& engine, const ResultListSpec& spec, QObject* parent)
    : QObject(parent), engine_(engine), spec_(spec) {
  // The suffixes follow the Routine enum's order. Example: "VL_Result" gives "VL_Result_KeyDown".
  // The two null slots are filled below.
  static constexpr const char* kSuffixes[kRoutineCount] = {
      "_ColumnClick", "_ItemImageCallback", "_ItemTextCallback", "_ItemDrawCallback",
      "_KeyDown",     "_KeyUp",             "_MouseDown",        nullptr, nullptr};
  const QByteArray prefix(spec.view_name);
  for (int k = 0; k < kRoutineCount; ++k) {
    if (kSuffixes[k] != nullptr) routines_[k] = prefix + kSuffixes[k];
  }
  // "VL_ResultNoMatch" -> "InitResultNoMatchVirtualList", "SetResultNoMatchCols".
  const QByteArray family = prefix.mid(3);
  routines_[kSetUp] = "Init" + family + "VirtualList";
  routines_[kSetColumns] = "Set" + family + "Cols";
}

ResultListPanel::~ResultListPanel() { delete view_; }

// Columns 0 to 3 map to themselves and anything else to -1. That -1 is what ColumnClick passes as
// the sort key.
int ResultListPanel::ColumnType(int column) {
  return column >= 0 && column < kColumnCount ? column : -1;
}

bool ResultListPanel::Initialize(const ResultListPlace& place, const ImageList& items,
                                 const ImageList& headers, ErrorObject* errors,
                                 InterruptFlag* interrupt) {
  return Trapped(ErrorSite{kModule, RoutineName(kSetUp), "Initializing Lists Collection", true},
                 false, [&] {
                   // Deleting any earlier view lets a second Initialize replace the list.
                   delete view_;
                   view_ = new VirtualListView(engine_, this);
                   window_ = place.window;
                   status_panel_ = place.statusPanel;
                   view_->setObjectName(QString::fromLatin1(spec_.view_name));
                   view_->m_list_nbr = spec_.list;
                   view_->MyError = errors;
                   view_->Interrupt = interrupt;
                   view_->Frm = place.window;
                   view_->labCnt = place.countLabel;
                   view_->labSel = place.selectionLabel;
                   view_->ColOnCnt = place.buttons;
                   view_->name = QString::fromLatin1(spec_.display_name);
                   // A wider list shares its width among the columns again.
                   view_->DoSizeCols = true;
                   connect(view_, &VirtualListView::ColumnClick, this, &ResultListPanel::ColumnClick);
                   connect(view_, &VirtualListView::ItemImageCallback, this,
                           &ResultListPanel::ItemImageCallback);
                   connect(view_, &VirtualListView::ItemTextCallback, this,
                           &ResultListPanel::ItemTextCallback);
                   connect(view_, &VirtualListView::ItemDrawCallback, this,
                           &ResultListPanel::ItemDrawCallback);
                   connect(view_, &VirtualListView::KeyDown, this, &ResultListPanel::KeyDown);
                   connect(view_, &VirtualListView::KeyUp, this, &ResultListPanel::KeyUp);
                   connect(view_, &VirtualListView::MouseDown, this, &ResultListPanel::MouseDown);
                   // If the view cannot be placed in its host, false is returned before the image
                   // lists and columns are set.
                   if (!view_->Initialize(place.host)) return false;
                   view_->SetImageList(items);
                   view_->SetHeaderImageList(headers);
                   view_->SetExtendedStyle(kStyleSubItemImages);
                   view_->SetExtendedStyle(kStyleFullRowSelect);
                   SetColumns();
                   // The list starts with no rows; Fill sets the count later.
                   view_->SetCount(0);
                   view_->SetAll();
                   view_->Refresh();
                   return true;
                 });
}

bool ResultListPanel::SetColumns() {
  return Trapped(ErrorSite{kModule, RoutineName(kSetColumns), "", true}, false, [&] {
    view_->ClearColumns();
    for (int column = 0; column < kColumnCount; ++column) {
      const ColumnSpec& c = kColumns[column];
      // Example for the error list: filename 3, path 2, info 2.
      const int factor = column == kResultPath    ? spec_.path_factor
                         : column == kResultCount ? spec_.count_factor
                                                  : c.factor;
      view_->InsertColumn(column,
                          QString::fromLatin1(c.caption != nullptr ? c.caption : spec_.count_caption),
                          c.width, factor);
    }
    // All headers start unsorted, then the state column's icon is removed.
    view_->SetHeadersIcon(kHeaderUnsorted);
    view_->SetHeaderIcon(kResultState, -1);
    view_->ResizeCols();
    view_->Refresh();
    return true;
  });
}

void ResultListPanel::Fill() {
  if (view_ == nullptr) return;
  view_->SetCount(engine_.GetCount(spec_.list, -1));
  view_->SetAll();
  view_->Refresh();
}

// LongCommand holds the wait cursor until the method returns.
void ResultListPanel::ColumnClick(int nColumn) {
  LongCommand hourglass(nullptr);
  RunTrapped(ErrorSite{kModule, RoutineName(kColumnClick), "", true}, [&] {
    const int type = ColumnType(nColumn);
    for (int column = 1; column < view_->GetColumnCount(); ++column) {
      view_->SetHeaderIcon(column, kHeaderUnsorted);
    }
    // A new column always sorts ascending first. Example: click column 2, and it sorts with
    // direction 0, sets descending_ and records 2. Click 2 again, and it sorts with 1 and clears
    // descending_. Click 1, and descending_ is reset, so that column sorts ascending.
    if (nColumn != last_sorted_) descending_ = false;
    const bool descending = descending_;
    // Through std::invoke: GCC 12's undefined-behaviour checker takes a
    // call through a member pointer inside a lambda for a null access.
    std::invoke(spec_.sort, engine_, type, descending ? 1 : 0);
    descending_ = !descending_;
    last_sorted_ = nColumn;
    // A sort by the state column gets no direction icon and does not move the view to row 0.
    if (type != kResultState) {
      view_->SetHeaderIcon(nColumn, descending ? kHeaderDescending : kHeaderAscending);
      view_->SetVisible(0);
    }
  });
  // The refresh sits outside the trap, so it runs even after a reported error.
  view_->Refresh();
}

void ResultListPanel::ItemImageCallback(int iItem, int iSubItem, int& Image) {
  // -1 is set before the trap, so other columns, and a failed lookup, show no image.
  Image = -1;
  RunTrapped(ErrorSite{kModule, RoutineName(kImage), "", true}, [&] {
    if (ColumnType(iSubItem) != kResultState) return;
    const int32_t flag = engine_.GetFlag(spec_.list, iItem);
    // A negative flag means failed, 0 means no match, and a positive flag means matched.
    Image = flag < 0 ? kImageFailed : (flag == 0 ? kImageNoMatch : kImageMatched);
  });
}

void ResultListPanel::ItemTextCallback(int iItem, int iSubItem, QString& sText) {
  RunTrapped(ErrorSite{kModule, RoutineName(kText), "", true}, [&] {
    switch (ColumnType(iSubItem)) {
      case kResultFilename: sText = CellText(engine_.GetFilename(spec_.list, iItem)); break;
      case kResultPath: sText = CellText(engine_.GetDirectory(spec_.list, iItem)); break;
      case kResultCount: {
        const int32_t flag = engine_.GetFlag(spec_.list, iItem);
        // The count column shows the flag itself; a negative flag shows the error text.
        sText = flag >= 0 ? QString::number(flag) : QStringLiteral("error (see error log)");
        break;
      }
      default: sText.clear();
    }
  });
}

void ResultListPanel::ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor&,
                                       QPainter*, bool& Flag) {
  Flag = false;
  RunTrapped(ErrorSite{kModule, RoutineName(kDraw), "", true}, [&] {
    // The first cell's colour stays in force for the rest of the row.
    if (ColumnType(iSubItem) != kResultState) return;
    // Rows whose flag is 0 keep the window colour. Matched rows and rows in error get the info
    // background.
    BackColor = SysColor(engine_.GetFlag(spec_.list, iItem) == 0 ? kSysWindow : kSysInfoBackground);
  });
}

// Only Ctrl chords are handled. Other keys return inside the lambda without touching the selection
// or refreshing.
void ResultListPanel::KeyDown(int KeyCode, bool has_ctrl, bool, bool) {
  if (!has_ctrl) return;
  RunTrapped(ErrorSite{kModule, RoutineName(kKeyDown), "", true}, [&] {
    switch (KeyCode) {
      case kKeyS: view_->SelectAll(); break;
      case kKeyD: view_->DeselectAll(); break;
      case kKeyI: view_->InvertAll(); break;
      default: return;
    }
    view_->SetAll();
    view_->Refresh();
  });
}

void ResultListPanel::KeyUp(int KeyCode, bool, bool, bool) {
  // Handling the key's release lets the status panel show the row the view has already moved to.
  if (!MovesTheRow(KeyCode)) return;
  RunTrapped(ErrorSite{kModule, RoutineName(kKeyUp), "", true}, [&] {
    const int item = view_->GetItem();
    if (item >= 0) ShowFileName(item);
  });
}

void ResultListPanel::MouseDown(int Button, int iItem, int iSubItem, int HitFlags) {
  RunTrapped(ErrorSite{kModule, RoutineName(kMouseDown), "", true}, [&] {
    // Makes this list the owner's current list, so that the borrowed popup acts on it.
    if (owner_ != nullptr) owner_->m_list = view_;
    view_->SetActiveItem(iItem);
    if (Button == kButtonLeft) {
      // A left click shows the name only when it hits a label in a row, and not in the state
      // column.
      if ((HitFlags & kHitOnLabel) != 0 && iSubItem != kResultState && iItem != -1) {
        ShowFileName(iItem);
      }
    } else if (Button == kButtonRight) {
      // The popup opens at the pointer only when SetPopup2Access accepts the clicked item.
      if (owner_ != nullptr && owner_->SetPopup2Access(iItem)) {
        owner_->ShowPopupFile2(window_, PointerPosition());
      }
    }
  });
}

void ResultListPanel::ShowFileName(int item) {
  // status_panel_ is a QPointer, so it reads null once the panel is destroyed.
  if (status_panel_ != nullptr) status_panel_->setText(CellText(engine_.GetFilename(spec_.list, item)));
}

}  // namespace tenvik::program
