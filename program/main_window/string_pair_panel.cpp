// The string-pair panel: the pairs the string commands apply (VL_String over
// the engine's StringPairList), the two boxes in which one pair is edited,
// and the buttons that add, update, remove, select, deselect and invert
// pairs. The engine owns the pairs; the panel holds row numbers and the
// texts of its boxes.
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "main_window/main_window.h"
#include "review/cell_text.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/long_command.h"
#include "services/messages/display_message.h"
#include "services/views/hit_flags.h"
#include "services/views/image_list.h"
#include "services/views/virtual_list_view.h"
#include "services/windows/event_hook.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

constexpr int kKeySpace = 0x20, kKeyS = 0x53, kKeyD = 0x44, kKeyI = 0x49;
// The string column types, also the engine's sort keys.
constexpr int kPairState = 0, kPairFind = 1, kPairReplace = 2;

// Page Up, Page Down, End, Home, Up, Down: the keys that move the active row.
bool MovesTheRow(int key) { return (key >= 0x21 && key <= 0x24) || key == 0x26 || key == 0x28; }

// Every handler here reports its errors under the "frmMain" form with the last flag set; only the
// routine name changes.
ErrorSite Shown(const char* routine) { return ErrorSite{"frmMain", routine, "", true}; }

// The engine takes a box's text as UTF-8 bytes, and BoxText decodes the pairs it returns the same
// way.
QByteArray EngineText(const QLineEdit* box) { return box->text().toUtf8(); }

// A pair's text as the box takes it: everything up to the first NUL,
// blanks kept.
QString BoxText(const QByteArray& bytes) {
  // With no NUL the whole array is taken; with one, "ab" followed by NUL and "cd" gives "ab".
  const qsizetype nul = bytes.indexOf('\0');
  return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// Selects a box's whole text when the user moves into it (once the click
// that focused it has placed the caret). Focus that comes back to the box
// (its window activated again, a tool window such as the character table
// handing it back) keeps the caret where it was.
void SelectAllOnFocus(QLineEdit* box) {
  HookEvents(box, [box](QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    switch (static_cast<QFocusEvent*>(event)->reason()) {
      case Qt::MouseFocusReason:
      case Qt::TabFocusReason:
      case Qt::BacktabFocusReason:
      case Qt::ShortcutFocusReason:
        // Deferred to the event loop: a selection made inside the FocusIn handler would come
        // before the click places the caret, and the click would then clear it. The box is the
        // timer's context, so nothing runs if the box is gone by then.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
      default:
        break;
    }
    return false;
  });
}

}  // namespace

// Qt's connect adds a new connection each time, so running this twice would run each handler twice
// per click.
void MainWindow::ConnectStringPairPanel() {
  connect(ui.comStringAdd, &QPushButton::clicked, this, &MainWindow::comStringAdd_Click);
  connect(ui.comStringUpdate, &QPushButton::clicked, this, &MainWindow::comStringUpdate_Click);
  connect(ui.comStringRemSel, &QPushButton::clicked, this, &MainWindow::comStringRemSel_Click);
  connect(ui.comStringSelAll, &QPushButton::clicked, this, &MainWindow::comStringSelAll_Click);
  connect(ui.comStringDesAll, &QPushButton::clicked, this, &MainWindow::comStringDesAll_Click);
  connect(ui.comStringInvAll, &QPushButton::clicked, this, &MainWindow::comStringInvAll_Click);
  SelectAllOnFocus(ui.txtStringFind);
  SelectAllOnFocus(ui.txtStringReplace);
}

// The view is made by the load step; its events are answered here.
void MainWindow::ConnectStringPairView() {
  // The view holds no pair texts: it calls back for each cell's text, image and colour, and passes
  // header clicks, keys and mouse presses to the handlers below.
  connect(VL_String, &VirtualListView::ColumnClick, this, &MainWindow::VL_String_ColumnClick);
  connect(VL_String, &VirtualListView::ItemTextCallback, this,
          &MainWindow::VL_String_ItemTextCallback);
  connect(VL_String, &VirtualListView::ItemImageCallback, this,
          &MainWindow::VL_String_ItemImageCallback);
  connect(VL_String, &VirtualListView::ItemDrawCallback, this,
          &MainWindow::VL_String_ItemDrawCallback);
  connect(VL_String, &VirtualListView::KeyDown, this, &MainWindow::VL_String_KeyDown);
  connect(VL_String, &VirtualListView::KeyUp, this, &MainWindow::VL_String_KeyUp);
  connect(VL_String, &VirtualListView::MouseDown, this, &MainWindow::VL_String_MouseDown);
}

void MainWindow::comStringAdd_Click() {
  RunTrapped(Shown("comStringAdd_Click"), [&] {
    // An empty find box adds nothing; an empty replace box is allowed.
    if (ui.txtStringFind->text().isEmpty()) return;
    // The engine answers with the new pair count, which is clamped at 0 so a negative answer shows
    // an empty list.
    const int32_t count =
        app_.engine().AddStringPair(EngineText(ui.txtStringFind), EngineText(ui.txtStringReplace));
    VL_String->SetCount(std::max(0, count));
    VL_String->Refresh();
    VL_String->SetAll();
  });
}

void MainWindow::comStringUpdate_Click() {
  RunTrapped(Shown("comStringUpdate_Click"), [&] {
    if (ui.txtStringFind->text().isEmpty()) return;
    // The active row, negative when there is none; then the user is warned and no pair changes.
    const int item = VL_String->GetItem();
    if (item < 0) {
      MessageRequest request;
      request.message = QStringLiteral("No item is currently active in the list");
      request.title = QStringLiteral("No active item");
      request.icon = kIconWarning;
      request.buttons = kAnswerOk;
      request.focus = kAnswerOk;
      request.referenceForm = this;
      request.owner = this;
      DisplayMessage(request);
      return;
    }
    // The pair at the active row is overwritten in place; the count stays the same, so SetCount is
    // not needed.
    app_.engine().UpdateStringPair(item, EngineText(ui.txtStringFind),
                                   EngineText(ui.txtStringReplace));
    VL_String->Refresh();
    VL_String->SetAll();
  });
}

// The state picks the change: 1 selects, 0 deselects and -1 inverts every row in the view, and any
// other value (kRemovePairs) removes the selected pairs in the engine. It runs inside a
// LongCommand with the given title and action text.
void MainWindow::ChangeAllPairs(const char* routine, int state, const char* title,
                                const char* action) {
  RunTrapped(Shown(routine), [&] {
    LongCommand command(CommandProgress{app_, ui.Bar, QString::fromLatin1(title),
                                        QString::fromLatin1(action)},
                        this);
    switch (state) {
      case 1: VL_String->SelectAll(); break;
      case 0: VL_String->DeselectAll(); break;
      case -1: VL_String->InvertAll(); break;
      // Removal is the only branch that goes to the engine and changes the count, so only it calls
      // SetCount.
      default: VL_String->SetCount(std::max(0, app_.engine().RemoveSelection(StringPairList)));
    }
    command.EngineReturned();
    VL_String->SetAll();
    VL_String->Refresh();
    command.End();  // once the buttons follow the new counts: the focus comes back once
  });
}

void MainWindow::comStringRemSel_Click() {
  ChangeAllPairs("comStringRemSel_Click", kRemovePairs, "Remove strings from list",
                 "Now removing the selected strings from the list");
}

void MainWindow::comStringSelAll_Click() {
  ChangeAllPairs("comStringSelAll_Click", 1, "Select strings", "Now selecting strings");
}

void MainWindow::comStringDesAll_Click() {
  ChangeAllPairs("comStringDesAll_Click", 0, "Deselect strings", "Now deselecting strings");
}

void MainWindow::comStringInvAll_Click() {
  ChangeAllPairs("comStringInvAll_Click", -1, "Invert file selection",
                 "Now inverting the file selection");
}

// The type is the index of the map entry whose position is the column: if the Replace entry (index
// 2) sits at column 1, column 1 gives 2. The first match wins, and a column in no entry gives -1.
int MainWindow::GetStringColType(const StringColumnMap& map, int column) {
  for (size_t type = 0; type < map.size(); ++type) {
    if (map[type].position == column) return static_cast<int>(type);
  }
  return -1;
}

QString MainWindow::GetFindStringByItem(int item) {
  return Trapped(Shown("GetFindStringByItem"), QString(), [&] {
    // A negative row gives an empty string without asking the engine.
    return item < 0 ? QString() : BoxText(app_.engine().GetFindString(item));
  });
}

QString MainWindow::GetReplaceStringByItem(int item) {
  return Trapped(Shown("GetReplaceStringByItem"), QString(), [&] {
    return item < 0 ? QString() : BoxText(app_.engine().GetReplaceString(item));
  });
}

void MainWindow::VL_String_ColumnClick(int nColumn) {
  LongCommand hourglass(nullptr);
  RunTrapped(Shown("VL_String_ColumnClick"), [&] {
    const int type = GetStringColType(m_string_map, nColumn);
    // Both text columns lose their arrows before the clicked one gets its own; the state column
    // never carries one.
    for (int text_type : {kPairFind, kPairReplace}) {
      const ColumnMapEntry& entry = m_string_map[static_cast<size_t>(text_type)];
      if (entry.shown) VL_String->SetHeaderIcon(entry.position, kHeaderUnsorted);
    }
    // A new column starts ascending; clicking the same column again flips the order.
    if (nColumn != m_string_sort_column) m_string_sort_descending = false;
    app_.engine().SortString(type, m_string_sort_descending ? 1 : 0);
    // The flag now holds the order of the next click. First click on Find: SortString(1, 0), then
    // the flag turns true; second click: SortString(1, 1), then false.
    m_string_sort_descending = !m_string_sort_descending;
    m_string_sort_column = nColumn;
    if (type != kPairState) {
      // A true flag here means the sort just done was ascending, so the arrow shows the order now
      // on screen.
      VL_String->SetHeaderIcon(nColumn,
                               m_string_sort_descending ? kHeaderAscending : kHeaderDescending);
    }
  });
  // Ended before the view is redrawn, whether or not the sort raised an error.
  hourglass.End();
  VL_String->SetVisible(0);
  VL_String->Refresh();
}

void MainWindow::VL_String_ItemTextCallback(int iItem, int iSubItem, QString& sText) {
  // Cleared first, so the state column and any column outside the map show no text.
  sText.clear();
  RunTrapped(Shown("VL_String_ItemTextCallback"), [&] {
    switch (GetStringColType(m_string_map, iSubItem)) {
      case kPairFind: sText = CellText(app_.engine().GetFindString(iItem)); break;
      case kPairReplace: sText = CellText(app_.engine().GetReplaceString(iItem)); break;
      default: break;
    }
  });
}

void MainWindow::VL_String_ItemImageCallback(int iItem, int iSubItem, int& Image) {
  // -1 means no image; only the state column gets one, and a state other than 0 or 1 leaves it
  // without one.
  Image = -1;
  RunTrapped(Shown("VL_String_ItemImageCallback"), [&] {
    if (GetStringColType(m_string_map, iSubItem) != kPairState) return;
    const int32_t state = app_.engine().GetState(StringPairList, iItem);
    Image = state == 0 ? kImageUnchecked : state == 1 ? kImageChecked : -1;
  });
}

void MainWindow::VL_String_ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor&,
                                            QPainter*, bool& Flag) {
  Flag = false;
  RunTrapped(Shown("VL_String_ItemDrawCallback"), [&] {
    // The state cell comes first; its colour stays for the rest of the row.
    if (GetStringColType(m_string_map, iSubItem) != kPairState) return;
    // A pair in state 0 is drawn on the window colour and any other state on the info background,
    // so selected pairs stand out.
    BackColor = SysColor(app_.engine().GetState(StringPairList, iItem) == 0 ? kSysWindow
                                                                           : kSysInfoBackground);
  });
}

void MainWindow::VL_String_KeyDown(int KeyCode, bool has_ctrl, bool, bool) {
  RunTrapped(Shown("VL_String_KeyDown"), [&] {
    // Space is checked before Ctrl, so Ctrl+Space toggles the active pair too.
    if (KeyCode == kKeySpace) {
      const int item = VL_String->GetItem();
      if (item >= 0) TogglePair(item);
      return;
    }
    if (!has_ctrl) return;
    switch (KeyCode) {
      case kKeyS: ChangeWholeSelection(VL_String, &VirtualListView::SelectAll); break;
      case kKeyD: ChangeWholeSelection(VL_String, &VirtualListView::DeselectAll); break;
      case kKeyI: ChangeWholeSelection(VL_String, &VirtualListView::InvertAll); break;
      default: return;
    }
  });
}

void MainWindow::VL_String_KeyUp(int KeyCode, bool, bool, bool) {
  // The boxes follow the active row on key release, and only for the keys that move it; Space and
  // the Ctrl keys leave the boxes alone.
  if (!MovesTheRow(KeyCode)) return;
  RunTrapped(Shown("VL_String_KeyUp"), [&] { LoadPairIntoBoxes(VL_String->GetItem()); });
}

void MainWindow::VL_String_MouseDown(int Button, int iItem, int iSubItem, int HitFlags) {
  RunTrapped(Shown("VL_String_MouseDown"), [&] {
    // The boxes are emptied on every press, so a press on no row, or with a button other than the
    // left one, leaves them empty.
    ui.txtStringFind->clear();
    ui.txtStringReplace->clear();
    if (iItem >= 0) VL_String->SetActiveItem(iItem);
    if (Button != kButtonLeft) return;
    // Only the icon, label and above bits are kept; a press exactly on the check icon of the first
    // column toggles the pair instead of loading it.
    const int hit_area = HitFlags & (kHitOnIcon | kHitOnLabel | kHitAbove);
    if (hit_area == kHitOnIcon && iSubItem == 0) {
      if (iItem >= 0) TogglePair(iItem);
      return;
    }
    LoadPairIntoBoxes(iItem);
  });
}

// Asks the engine for state -1 on the one row, then repaints only that row, not the whole list.
void MainWindow::TogglePair(int item) {
  app_.engine().SetState(StringPairList, item, -1);
  VL_String->RepaintItem(item);
  VL_String->SetAll();
}

// A negative row leaves both boxes empty, since both getters return an empty string for it.
void MainWindow::LoadPairIntoBoxes(int item) {
  ui.txtStringFind->setText(GetFindStringByItem(item));
  ui.txtStringReplace->setText(GetReplaceStringByItem(item));
}

}  // namespace tenvik::program
