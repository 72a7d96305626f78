// The list window's and the host's events: what reaches the owner as the
// view's events, and what the list does with the rest.
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "services/views/hit_flags.h"
#include "services/views/virtual_list_accessible.h"
#include "services/views/virtual_keys.h"
#include "services/views/virtual_list_model.h"
#include "services/views/virtual_list_view.h"
#include "services/views/virtual_list_widget.h"
#include "services/windows/pointer_position.h"
#include "services/windows/window_dispatch.h"

namespace tenvik::program {

namespace {

constexpr int kToolTipLength = 80;

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

// The ticks of one row's check cells before an input reaches the owner,
// told to a screen reader where the owner changed them: a reader announces
// a tick only from such an event, and the owner ticks in the engine, which
// tells nothing. Nothing is asked while no reader listens.
class TickWatch {
 public:
  TickWatch(VirtualListView& view, int row) : view_(&view), row_(row), rows_(view.RowCount()) {
    if (!QAccessible::isActive() || row < 0 || row >= rows_) return;
    for (int column = 0; column < view.GetColumnCount(); ++column) {
      if (view.IsCheckCell(row, column)) ticks_.push_back({column, view.IsTicked(row, column)});
    }
  }
  ~TickWatch() {
    // Rows that came or went make the row another one: nothing is told.
    if (view_ == nullptr || ticks_.empty() || view_->RowCount() != rows_) return;
    for (const auto& [column, ticked] : ticks_) {
      if (view_->IsCheckCell(row_, column) && view_->IsTicked(row_, column) != ticked) {
        TellTickChanged(view_->hWnd(), row_, column);
      }
    }
  }
  TickWatch(const TickWatch&) = delete;
  TickWatch& operator=(const TickWatch&) = delete;

 private:
  QPointer<VirtualListView> view_;  // the owner may close its window meanwhile
  int row_;
  int rows_;
  std::vector<std::pair<int, bool>> ticks_;
};

// The desktop's keys for a context menu: the Menu key and Shift+F10.
bool IsPopupKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
  return (key->key() == Qt::Key_Menu && held == Qt::NoModifier) ||
         (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier);
}

}  // namespace

bool VirtualListView::WndProc(QWidget* hwnd, QEvent* event) {
  if (list_ == nullptr) return false;
  if (hwnd == list_->header()->viewport()) return HandleHeader(event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // A reader is told the list's focus on its current row
      // (services/windows/reader_focus.h).
      has_focus_ = true;
      return false;
    case QEvent::FocusOut:
      has_focus_ = false;
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return HandleKey(event);
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      return hwnd == list_->viewport() && HandleMouse(hwnd, event);
    case QEvent::ToolTip: return hwnd == list_->viewport() && HandleToolTip(event);
    default: return false;  // double clicks included
  }
}

bool VirtualListView::WndProcParent(QWidget* hwnd, QEvent* event) {
  if (event->type() == QEvent::Resize && hwnd == host_) Resize();
  return false;
}

bool VirtualListView::HandleKey(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  // Shift, Ctrl and Alt only travel with the other keys; a held key
  // repeats its key-down alone, as it always did.
  if (IsModifierKey(key->key())) return false;
  if (event->type() == QEvent::KeyRelease && key->isAutoRepeat()) return false;
  if (IsPopupKey(key)) {
    if (event->type() == QEvent::KeyPress) RightClickCurrentRow();
    return true;
  }
  const Qt::KeyboardModifiers held = key->modifiers();
  const int code = VirtualKeyCode(key->key());
  const bool ctrl = held & Qt::ControlModifier;
  const bool shift = held & Qt::ShiftModifier;
  const bool alt = held & Qt::AltModifier;
  if (event->type() == QEvent::KeyPress) {
    TickWatch ticks(*this, GetItem());
    emit KeyDown(code, ctrl, shift, alt);
  } else {
    emit KeyUp(code, ctrl, shift, alt);
  }
  return false;  // the key goes on to the list
}

bool VirtualListView::HandleMouse(QWidget* hwnd, QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  PointerEventScope pointer(global);
  int item = -1, subitem = 0, flags = 0;
  switch (event->type()) {
    case QEvent::MouseMove:
      if (!has_focus_) list_->setFocus(Qt::MouseFocusReason);
      if (has_last_move_ && global == last_move_) return true;  // not a move: ends here
      has_last_move_ = true;
      last_move_ = global;
      GetMouseItem(item, subitem, flags);
      emit MouseMove(ButtonBits(mouse->buttons()), item, subitem, flags);
      return false;
    case QEvent::MouseButtonPress:
      // A press focuses the list, as its own click handling always did.
      if (!has_focus_) list_->setFocus(Qt::MouseFocusReason);
      // The list makes the row current first; the owner then sees it.
      PassOn(hwnd, event);
      GetMouseItem(item, subitem, flags);
      {
        TickWatch ticks(*this, item);
        emit MouseDown(ButtonBits(mouse->buttons()), item, subitem, flags);
      }
      return true;
    case QEvent::MouseButtonRelease:
      GetMouseItem(item, subitem, flags);
      {
        TickWatch ticks(*this, item);
        emit MouseUp(ButtonBits(mouse->buttons()), item, subitem, flags);
      }
      // The list ends its own press (no click action of its own follows).
      PassOn(hwnd, event);
      return true;
    default: return false;
  }
}

bool VirtualListView::IsCheckCell(int row, int column) {
  if (list_ == nullptr || PaintingSuspended() || !images_.StartsWithCheckBoxes() || !HasImagePlace(column)) {
    return false;
  }
  const int image = AskImage(row, column);
  return image == kImageUnchecked || image == kImageChecked;
}

bool VirtualListView::IsTicked(int row, int column) {
  return IsCheckCell(row, column) && AskImage(row, column) == kImageChecked;
}

QString VirtualListView::ImageName(int row, int column) {
  if (list_ == nullptr || PaintingSuspended() || !HasImagePlace(column)) return {};
  return images_.name(AskImage(row, column));
}

void VirtualListView::ClickCheckBox(int row, int column) {
  if (list_ == nullptr || !list_->isEnabled() || PaintingSuspended()) return;
  if (row < 0 || row >= RowCount() || !IsCheckCell(row, column)) return;
  SetVisible(row);
  const QRect cell = list_->visualRect(model()->index(row, column));
  PointerEventScope pointer(list_->viewport()->mapToGlobal(IconRect(cell).center()));
  TickWatch ticks(*this, row);
  emit MouseDown(kButtonLeft, row, column, kHitOnIcon);
  emit MouseUp(0, row, column, kHitOnIcon);
}

// A popup key acts as a right click on the current row, on its first cell
// past the check box, so each owner opens its popup menu there, for that
// row, as for the mouse (with no current row: near the list's top, off the
// rows).
void VirtualListView::RightClickCurrentRow() {
  const int row = GetItem();
  QPoint at(list_->viewport()->width() / 4, 1);
  int column = 0;
  int flags = kHitNowhere;
  if (row >= 0) {
    SetVisible(row);
    column = std::min(1, GetColumnCount() - 1);
    at = list_->visualRect(model()->index(row, column)).center();
    flags = kHitOnLabel;
  }
  PointerEventScope pointer(list_->viewport()->mapToGlobal(at));
  emit MouseDown(kButtonRight, row, column, flags);
  emit MouseUp(0, row, column, flags);
}

bool VirtualListView::HandleToolTip(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  PointerEventScope pointer(help->globalPos());
  int item = -1, subitem = 0, flags = 0;
  if (!GetMouseItem(item, subitem, flags)) {
    QToolTip::hideText();
    return true;
  }
  QString text;
  emit ToolTip(item, subitem, text);
  if (text.size() >= kToolTipLength) text.truncate(kToolTipLength);
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    const QRect cell = list_->visualRect(model()->index(item, subitem));
    QToolTip::showText(help->globalPos(), text, list_->viewport(), cell);
  }
  return true;
}

// A press near the right edge of a header section, where the user drags
// the divider (the header's own grip rule).
bool VirtualListView::OnDivider(int x) const {
  const QHeaderView* header = list_->header();
  const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
  for (int column = 0; column < header->count(); ++column) {
    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
    if (x >= right - grip && x <= right + grip) return true;
  }
  return false;
}

bool VirtualListView::HandleHeader(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && OnDivider(mouse->position().toPoint().x())) {
        tracking_ = true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (tracking_) {
        PassOn(list_->header()->viewport(), event);
        tracking_ = false;
        Refresh();
        return true;
      }
      return false;
    case QEvent::MouseButtonDblClick:
      // No column is sized to its content (which would ask every row).
      return true;
    default: return false;
  }
}

}  // namespace tenvik::program
