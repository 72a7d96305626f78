#include "services/messages/center_form.h"

#include <QApplication>
#include <QScreen>

#include "services/errors/report_error.h"
#include "services/windows/free_place.h"
#include "services/windows/screen_area.h"
#include "services/windows/twips.h"

namespace tenvik::program {

namespace {

// The outer size of a window; before it is shown, with the frame of a
// shown window.
QSize FrameSize(const QWidget* window) { return FrameSizeAt(window, window->size()); }

int Half(int value) { return RoundHalfEven(value / 2.0); }

}  // namespace

void CenterForm(QWidget* form, QWidget* owner, const Placement& p) {
  RunTrapped({"modGeneral", "CenterForm"}, [&] {
    if (form == nullptr || form->isMinimized()) return;
    QScreen* screen = ScreenOf(owner != nullptr ? owner : form);
    const QRect area = UsableArea(screen);
    const QSize size = FrameSize(form);
    const int w = size.width();
    const int h = size.height();

    int top = area.top() + Half(area.height() - h);
    int left = area.left() + Half(area.width() - w);
    QRect own;
    if (owner != nullptr) {
      own = OuterFrame(owner->window());
      if (!owner->window()->isMinimized()) {
        top = own.top() + Half(own.height() - h);
        left = own.left() + Half(own.width() - w);
      }
    }
    const int from_top = TwipsToPixels(330, screen);
    const int from_left = TwipsToPixels(400, screen);
    const int from_bottom = TwipsToPixels(390, screen);
    const int from_right = TwipsToPixels(400, screen);
    const bool has_owner = owner != nullptr;

    if (p.top) top = has_owner ? own.top() + from_top : area.top() + from_top;
    if (p.left) left = has_owner ? own.left() + from_left : area.left() + from_left;
    if (p.bottom) {
      top = has_owner ? own.top() + own.height() - h - from_bottom
                      : area.top() + area.height() - h - from_bottom;
    }
    if (p.right) {
      left = has_owner ? own.left() + own.width() - w - from_right
                       : area.left() + area.width() - w - from_right;
    }
    if (has_owner) {
      if (p.outsideTop && p.top) {
        top = own.top() - h;
        if (top < area.top()) top = own.top();
      }
      if (p.outsideLeft && p.left) {
        left = own.left() - w;
        if (left < area.left()) left = own.left();
      }
      if (p.outsideBottom && p.bottom) {
        top = own.top() + own.height();
        if (top + h > area.top() + area.height()) top = area.top() + area.height() - h;
      }
      if (p.outsideRight && p.right) {
        left = own.left() + own.width();
        if (left + w > area.left() + area.width()) left = area.left() + area.width() - w;
      }
    }
    // Whatever the owner's place, the window opens inside the screen's
    // available area, off the other windows' title bars and, a tool
    // window, beside the other tool windows; made smaller where no room is
    // left for it.
    SettleAmongShownWindows(form, owner, QRect(QPoint(left, top), size), area);
    QCoreApplication::processEvents();
  });
}

}  // namespace tenvik::program
