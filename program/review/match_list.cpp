// frmMatch's list of matches (VL_Match over the engine's MatchList) and
// what moves between the list and the view: keep states, the current
// match, Previous and Next, clicks in the view, and the status hints.
#include <QApplication>
#include <QPushButton>
#include <QStatusBar>

#include "review/match_view_widget.h"
#include "review/match_window.h"
#include "review/review_images.h"
#include "review/viewer_busy.h"
#include "services/application.h"
#include "services/errors/report_error.h"
#include "services/long_command.h"
#include "services/views/hit_flags.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/reader_focus.h"
#include "services/windows/system_colours.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "frmMatch";

// The list's column types (m_cols is indexed by them).
enum MatchColumn : int { kColState = 0, kColNumber = 1, kColNone = 2, kColLength = 3, kColText = 4 };

struct ColumnSpec {
  int type;
  const char* caption;
  int width;
};
// kColNone appears in no column, so its entry in m_cols keeps the 0 that SetMatchCols fills in.
// The positions come out as state 0, number 1, length 2 and text 3.
constexpr ColumnSpec kColumns[] = {
    {kColState, "", 20}, {kColNumber, "#", 50}, {kColLength, "Length", 80}, {kColText, "Match", 100}};

// The keys the list answers (virtual-key numbers).
constexpr int kKeySpace = 0x20;
constexpr int kKeyS = 0x53;
constexpr int kKeyD = 0x44;
constexpr int kKeyI = 0x49;
// KeyUp shows a new match only after one of these six key codes.
bool IsMovingKey(int key) {
  return key == 0x21 || key == 0x22 || key == 0x23 || key == 0x24 || key == 0x26 || key == 0x28;
}

// What the three bulk buttons do and show.
struct BulkVariant {
  // 1 keeps every match, 0 drops every match, and -1 inverts the states, as ChangeAllStates reads
  // it.
  int state;
  const char* routine;
  const char* caption;
  const char* text;
};
// BulkSelection looks up its variant by state, so it must be given one of these three states.
constexpr BulkVariant kBulkVariants[] = {
    {1, "ComSelectAll_Click", "Select matches", "Now selectiong matches"},
    {0, "ComDeselectAll_Click", "Deselect matches", "Now deselecting matches"},
    {-1, "ComInvert_Click", "Invert matches selection", "Now inverting the matches selection"},
};

}  // namespace

bool MatchWindow::InitMatchVirtualList() {
  return Trapped({kModule, "InitMatchVirtualList", "Initializing Lists Collection", true}, false,
                 [&] {
    // Deleting the previous view first lets a second initialisation replace it rather than stack
    // another list on picMatch.
    delete VL_Match;
    VL_Match = new VirtualListView(engine_, this);
    state_images_ = MatchStateImages();
    header_images_ = SortHeaderImages();
    VL_Match->m_list_nbr = MatchList;
    VL_Match->MyError = &ProgramErrors();
    VL_Match->Interrupt = &app_.interrupt();
    VL_Match->Frm = this;
    VL_Match->labCnt = c_.labMatchCnt;
    VL_Match->labSel = c_.labMatchSel;
    VL_Match->ColOffSel.append(c_.ComSelectAll);
    VL_Match->ColOnSel.append(c_.ComDeselectAll);
    VL_Match->ColOnSel.append(c_.comSave);
    VL_Match->ColOnCnt.append(c_.ComInvert);
    VL_Match->name = QStringLiteral("Result file list");
    // The run waits for this list: it asks the engine while the run is inside it.
    VL_Match->PaintsDuringRuns = true;
    // If the view cannot be set up on picMatch, the trap answers false before any callback is
    // connected.
    if (!VL_Match->Initialize(c_.picMatch)) return false;
    VL_Match->SetImageList(state_images_);
    VL_Match->SetHeaderImageList(header_images_);
    VL_Match->SetExtendedStyle(kStyleSubItemImages);
    VL_Match->SetExtendedStyle(kStyleFullRowSelect);
    // The empty handler absorbs header clicks, so the list never sorts.
    connect(VL_Match, &VirtualListView::ColumnClick, this, [](int) {});  // not sortable
    connect(VL_Match, &VirtualListView::ItemDrawCallback, this,
            &MatchWindow::VL_Match_ItemDrawCallback);
    connect(VL_Match, &VirtualListView::ItemImageCallback, this,
            &MatchWindow::VL_Match_ItemImageCallback);
    connect(VL_Match, &VirtualListView::ItemTextCallback, this,
            &MatchWindow::VL_Match_ItemTextCallback);
    connect(VL_Match, &VirtualListView::KeyDown, this, &MatchWindow::VL_Match_KeyDown);
    connect(VL_Match, &VirtualListView::KeyUp, this, &MatchWindow::VL_Match_KeyUp);
    connect(VL_Match, &VirtualListView::MouseDown, this, &MatchWindow::VL_Match_MouseDown);
    connect(VL_Match, &VirtualListView::MouseMove, this, &MatchWindow::VL_Match_MouseMove);
    connect(VL_Match, &VirtualListView::ToolTip, this, &MatchWindow::VL_Match_ToolTip);
    SetMatchCols();
    VL_Match->SetCount(0);
    VL_Match->SetAll();
    VL_Match->Refresh();
    return true;
  });
}

bool MatchWindow::SetMatchCols() {
  return Trapped({kModule, "SetMatchCols", "", true}, false, [&] {
    m_cols.fill(0);
    VL_Match->ClearColumns();
    for (int position = 0; position < static_cast<int>(std::size(kColumns)); ++position) {
      const ColumnSpec& column = kColumns[position];
      VL_Match->InsertColumn(position, QString::fromLatin1(column.caption), column.width, 0);
      // m_cols maps a column type to its position; for example, kColLength (3) is given position
      // 2.
      m_cols[static_cast<size_t>(column.type)] = static_cast<int16_t>(position);
    }
    VL_Match->SetHeadersIcon(kHeaderUnsorted);
    VL_Match->SetHeaderIcon(0, -1);
    VL_Match->ResizeCols();
    VL_Match->Refresh();
    return true;
  });
}

// This is the reverse of m_cols: position 2 gives type 3 (kColLength), and an unknown position
// gives -1, which the callbacks treat as a column with nothing to draw.
int MatchWindow::GetMatchColType(int position) const {
  // Type 2 keeps position 0 and is never found: type 0 comes first.
  for (size_t type = 0; type < m_cols.size(); ++type) {
    if (m_cols[type] == position) return static_cast<int>(type);
  }
  return -1;
}

void MatchWindow::VL_Match_ItemDrawCallback(int iItem, int iSubItem, QColor& BackColor, QColor&,
                                            QPainter*, bool& Flag) {
  RunTrapped({kModule, "VL_Match_ItemDrawCallback", "", true}, [&] {
    Flag = false;
    if (GetMatchColType(iSubItem) != kColState) return;
    // The state cell's colour carries over the whole row.
    BackColor = SysColor(engine_.GetState(MatchList, iItem) == 0 ? kSysWindow : kSysInfoBackground);
  });
}

void MatchWindow::VL_Match_ItemImageCallback(int iItem, int iSubItem, int& Image) {
  RunTrapped({kModule, "VL_Match_ItemImageCallback", "", true}, [&] {
    Image = -1;
    if (GetMatchColType(iSubItem) != kColState) return;
    // A match whose flag is 0 always shows the cross, whatever its keep state; any other match
    // shows the empty or the ticked box according to the engine's state.
    if (engine_.get_match_flag(MatchList, iItem) == 0) {
      Image = kMatchNotReplaceable;
    } else {
      Image = engine_.GetState(MatchList, iItem) == 0 ? kMatchDropped : kMatchKept;
    }
  });
}

void MatchWindow::VL_Match_ItemTextCallback(int iItem, int iSubItem, QString& sText) {
  RunTrapped({kModule, "VL_Match_ItemTextCallback", "", true}, [&] {
    QByteArray text;
    switch (GetMatchColType(iSubItem)) {
      // The number column is 1-based, so row 0 reads "1".
      case kColNumber: text = QByteArray::number(iItem + 1); break;
      case kColLength: text = engine_.GetMatchLength(MatchList, iItem); break;
      case kColText: text = engine_.GetMatchText(MatchList, iItem); break;
      default: break;
    }
    // The state column falls through to an empty text, because it shows only its image.
    sText = QString::fromUtf8(text).trimmed();
  });
}

void MatchWindow::VL_Match_ToolTip(int, int, QString& sText) {
  sText = QStringLiteral("Use Up and Down arrow keys to locate matches in the viewer");
}

bool MatchWindow::ToggleMatch(int index, bool recount_first) {
  // Without a current item (-1), or for a match whose flag is 0, nothing changes and the answer is
  // false.
  if (index < 0 || engine_.get_match_flag(MatchList, index) == 0) return false;
  // State -1 asks the engine to flip this match; ChangeAllStates passes the same value for Invert.
  engine_.SetState(MatchList, index, -1);
  auto recount = [&] {
    VL_Match->RepaintItem(index);
    VL_Match->SetAll();
  };
  // Space repaints the list row before the viewer; an icon click repaints the viewer first and the
  // row afterwards.
  if (recount_first) recount();
  // The view's colour of the match follows the engine's state.
  engine_.set_view_match_state(index, engine_.GetState(MatchList, index));
  if (m_obj != nullptr) m_obj->Refresh(ShowLines(), FixedFont());
  if (!recount_first) recount();
  return true;
}

void MatchWindow::ChangeAllStates(int state) {
  switch (state) {
    case 1: VL_Match->SelectAll(); break;
    case 0: VL_Match->DeselectAll(); break;
    default: VL_Match->InvertAll(); break;
  }
  VL_Match->SetAll();
  VL_Match->Refresh();
  // Index -1 hands the new state to every match in the view at once.
  engine_.set_view_match_state(-1, state);
  if (m_obj != nullptr) m_obj->Refresh(ShowLines(), FixedFont());
}

void MatchWindow::VL_Match_KeyDown(int KeyCode, bool has_ctrl, bool, bool) {
  RunTrapped({kModule, "VL_Match_KeyDown", "", true}, [&] {
    if (KeyCode == kKeySpace) {
      ToggleMatch(VL_Match->GetItem(), true);
      return;
    }
    if (!has_ctrl) return;
    if (KeyCode == kKeyS) ChangeAllStates(1);
    if (KeyCode == kKeyD) ChangeAllStates(0);
    if (KeyCode == kKeyI) ChangeAllStates(-1);
  });
}

void MatchWindow::ShowMatch(int index) {
  int32_t line = 0;
  int32_t column = 0;
  // The engine fills in the line and column of the match, and painting starts from there.
  engine_.select_view_match(index, &line, &column);
  if (m_obj != nullptr) m_obj->Paint(line, column, ShowLines(), FixedFont());
  DescribeMatchUnderReview();
}

void MatchWindow::DescribeMatchUnderReview() {
  // The hot item, not the selected one, is the match under review.
  const int index = VL_Match->GetHotItem();
  if (m_obj == nullptr || index < 0) {
    DescribeArrows(-1, -1);
    return;
  }
  // Where the match stands is known once the frame is painted.
  m_obj->PaintNow();
  DescribeArrows(index, m_obj->LineOfCurrentMatch());
}

void MatchWindow::DescribeArrows(int index, int line) {
  QString text;
  if (index >= 0) {
    text = QStringLiteral("Match %1 of %2").arg(index + 1).arg(VL_Match->GetCnt());
    if (line > 0) text += QStringLiteral(", line %1").arg(line);
  }
  // Read after the arrow's name, where the focus reaches an arrow or stays
  // on it (none: the arrow's tip).
  for (QPushButton* arrow : {c_.comPrevious, c_.comNext}) arrow->setAccessibleDescription(text);
}

void MatchWindow::VL_Match_KeyUp(int KeyCode, bool, bool, bool) {
  RunTrapped({kModule, "VL_Match_KeyUp", "", true}, [&] {
    if (!IsMovingKey(KeyCode)) return;
    const int index = VL_Match->GetItem();
    if (index == -1) return;
    VL_Match->SetHotItem(index);
    ShowMatch(index);
  });
}

void MatchWindow::VL_Match_MouseDown(int Button, int iItem, int iSubItem, int HitFlags) {
  RunTrapped({kModule, "VL_Match_MouseDown", "", true}, [&] {
    // Every press, with any button and even on no row (-1), moves the active and hot item and the
    // navigation before the left-button checks run.
    VL_Match->SetActiveItem(iItem);
    VL_Match->SetHotItem(iItem);
    set_navigation(iItem);
    if (Button != kButtonLeft || iItem < 0) return;
    // Only a hit on the icon alone, among the three masked bits, and in column 0 toggles the
    // match; a hit on the label in any other column only shows it.
    const int hit = HitFlags & (kHitOnIcon | kHitOnLabel | 8);
    if (hit == kHitOnIcon && iSubItem == 0) {
      ToggleMatch(iItem, false);
      ShowMatch(iItem);
    } else if ((HitFlags & kHitOnLabel) != 0 && iSubItem != 0) {
      ShowMatch(iItem);
    }
  });
}

void MatchWindow::VL_Match_MouseMove(int, int, int, int) {
  WriteHint(QStringLiteral("Click on a match in the list to locate it in the viewer"));
}

void MatchWindow::BulkSelection(int state) {
  const BulkVariant& variant =
      *std::find_if(std::begin(kBulkVariants), std::end(kBulkVariants),
                    [state](const BulkVariant& v) { return v.state == state; });
  // The run's own progress texts and window come back afterwards.
  MonitorLoan loan(app_.monitor());
  RunTrapped({kModule, variant.routine, "", true}, [&] {
    if (VL_Match == nullptr) return;
    // The command ends when the lambda returns or throws, before the loan gives the monitor back.
    LongCommand command(app_, this, app_.monitor().m_bar, QString::fromLatin1(variant.caption),
                        QString::fromLatin1(variant.text));
    ChangeAllStates(state);
  });
}

void MatchWindow::MoveToMatch(int step, const char* routine) {
  RunTrapped({kModule, routine, "", true}, [&] {
    const int count = VL_Match->GetCnt();
    const int current = VL_Match->GetHotItem();
    // With no matches, or no match under review, nothing moves.
    if (count == 0 || current < 0) return;
    int index = current;
    // Steps stop at the ends: with 5 matches and current 4, Next keeps index 4 and shows that
    // match again.
    if (step > 0 && current < count - 1) index = current + 1;
    if (step < 0 && current > 0) index = current - 1;
    VL_Match->SetVisible(index);
    VL_Match->SetActiveItem(index);
    VL_Match->SetHotItem(index);
    ShowMatch(index);
    // The focus is read before set_navigation, which can move it, so a change of focus can be
    // detected.
    QWidget* pressed = focusWidget();
    set_navigation(index);
    // The arrow keeps the focus: a reader is told it again, with the match
    // now under review, after the view's selection moved to it (moved to
    // the other arrow, that focus tells it).
    if (focusWidget() == pressed && (pressed == c_.comNext || pressed == c_.comPrevious)) {
      // Queued so that it runs after the current event, once the view's selection has moved.
      QMetaObject::invokeMethod(
          pressed, [pressed] { TellTheFocusAgain(pressed); }, Qt::QueuedConnection);
    }
  });
}

void MatchWindow::m_obj_MouseDown(int Button, int X, int Y) {
  RunTrapped({kModule, "m_obj_MouseDown", "", true}, [&] {
    if (Button != kButtonLeft) return;
    const int index = engine_.hit_test_view(X, Y);
    if (index < 0) {
      // A click outside every match clears the viewer's current match but leaves the list's
      // selection as it is.
      engine_.clear_view_match();
    } else {
      VL_Match->SetVisible(index);
      VL_Match->SetActiveItem(index);
      VL_Match->SetHotItem(index);
      // The clicked match is on the page: the view stays where it is.
      engine_.select_view_match(index, nullptr, nullptr);
      set_navigation(index);
    }
    if (m_obj != nullptr) m_obj->Refresh(ShowLines(), FixedFont());
    if (index >= 0) DescribeMatchUnderReview();
  });
}

void MatchWindow::m_obj_MouseMove(int, int X, int Y) {
  RunTrapped({kModule, "m_obj_MouseMove", "", true}, [&] {
    const bool on_match = engine_.hit_test_view(X, Y) >= 0;
    WriteHint(on_match ? QStringLiteral("Click on this match to locate it in the list")
                       : QStringLiteral("Click on a match in the viewer to locate it in the list"));
    SetViewerHourglass(false);
  });
}

}  // namespace tenvik::program
