#include "services/windows/free_place.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "services/windows/event_hook.h"
#include "services/windows/screen_area.h"
#include "services/windows/squeeze.h"
#include "services/windows/window_frame.h"

namespace tenvik::program {

namespace {

constexpr int kButtonsAtAnEnd = 4;

bool CoversAny(const QRect& frame, const QList<QRect>& others) {
  return std::any_of(others.begin(), others.end(),
                     [&](const QRect& other) { return other.intersects(frame); });
}

// Whether `window` is owned by `form`, or by a window `form` owns: it
// stays above `form`, which cannot cover it.
bool OwnedBy(const QWidget* window, const QWidget* form) {
  const QWindow* own = form->windowHandle();
  if (own == nullptr || window->windowHandle() == nullptr) return false;
  for (const QWindow* owner = window->windowHandle()->transientParent(); owner != nullptr;
       owner = owner->transientParent()) {
    if (owner == own) return true;
  }
  return false;
}

// The program's other windows a person sees now, framed by the manager,
// that `form` may cover.
QList<const QWidget*> OtherShownWindows(const QWidget* form) {
  QList<const QWidget*> windows;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == form || !other->isVisible() || other->isMinimized()) continue;
    if (FrameMargins(other).isNull()) continue;  // popups, tool tips, frameless windows
    if (OwnedBy(other, form)) continue;
    windows << other;
  }
  return windows;
}

// Each edge the nearest free place may lie against: the wanted place, the
// area's edges and both sides of every rectangle to keep clear.
QList<int> Edges(int wanted, int extent, int area_low, int area_high,
                 const QList<QRect>& keep_clear, bool across) {
  QList<int> edges{wanted, area_low, area_high + 1 - extent};
  for (const QRect& other : keep_clear) {
    edges << (across ? other.left() : other.top()) - extent
          << (across ? other.right() : other.bottom()) + 1;
  }
  return edges;
}

// At the area's top, or right under one of `resting_on`, beside it no more.
bool Rests(const QRect& frame, const QRect& area, const QList<QRect>& resting_on) {
  return frame.top() == area.top() ||
         std::any_of(resting_on.begin(), resting_on.end(), [&](const QRect& bar) {
           return frame.top() == bar.bottom() + 1 && frame.left() <= bar.right() &&
                  frame.right() >= bar.left();
         });
}

// The place of a frame of `size` that keeps the centre of the frame
// `wanted` asked for.
QPoint SameCentre(const QRect& wanted, QSize size) {
  return wanted.topLeft() + QPoint((wanted.width() - size.width()) / 2,
                                   (wanted.height() - size.height()) / 2);
}

}  // namespace

QRect TitleBarOf(const QWidget* window) {
  const QRect outer = OuterFrame(window);
  return {outer.topLeft(), QSize(outer.width(), FrameMargins(window).top())};
}

QList<QRect> TitleBarButtons(const QRect& title_bar) {
  if (title_bar.isEmpty()) return {};
  const int width = std::min(kButtonsAtAnEnd * title_bar.height(), (title_bar.width() + 1) / 2);
  return {QRect(title_bar.topLeft(), QSize(width, title_bar.height())),
          QRect(QPoint(title_bar.right() + 1 - width, title_bar.top()),
                QSize(width, title_bar.height()))};
}

std::optional<QPoint> NearestFreePlace(QPoint wanted, QSize size, const QRect& area,
                                       const FreeRoom& room) {
  std::optional<QPoint> nearest;
  qint64 nearest_distance = 0;
  const QList<int> xs =
      Edges(wanted.x(), size.width(), area.left(), area.right(), room.keep_clear, true);
  QList<int> ys =
      Edges(wanted.y(), size.height(), area.top(), area.bottom(), room.keep_clear, false);
  if (room.resting_on) {
    for (const QRect& bar : *room.resting_on) ys << bar.bottom() + 1;
  }
  for (int y : ys) {
    for (int x : xs) {
      const QPoint place = KeptInside({x, y}, size, area);
      if (CoversAny(QRect(place, size), room.keep_clear)) continue;
      if (room.resting_on && !Rests(QRect(place, size), area, *room.resting_on)) continue;
      const qint64 dx = place.x() - wanted.x();
      const qint64 dy = place.y() - wanted.y();
      const qint64 distance = dx * dx + dy * dy;
      if (!nearest || distance < nearest_distance) {
        nearest = place;
        nearest_distance = distance;
      }
    }
  }
  return nearest;
}

std::optional<QRect> LargestFreeFrame(QPoint wanted, QSize size, QSize least, const QRect& area,
                                      const FreeRoom& room) {
  least = least.boundedTo(size);
  const QRect asked(wanted, size);
  const auto free_frame = [&](QSize frame) -> std::optional<QRect> {
    if (auto place = NearestFreePlace(SameCentre(asked, frame), frame, area, room)) {
      return QRect(*place, frame);
    }
    return std::nullopt;
  };
  // A frame that fits somewhere still fits there when lower (or narrower):
  // the largest that fits is found by halving.
  const auto largest = [&](int from, int down_to, auto frame_of) -> std::optional<QRect> {
    std::optional<QRect> found = free_frame(frame_of(down_to));
    if (!found) return std::nullopt;
    int fits = down_to;
    int too_large = from + 1;
    while (too_large - fits > 1) {
      const int middle = fits + (too_large - fits) / 2;
      if (auto frame = free_frame(frame_of(middle))) {
        fits = middle;
        found = frame;
      } else {
        too_large = middle;
      }
    }
    return found;
  };
  if (auto frame = free_frame(size)) return frame;
  if (auto lower = largest(size.height() - 1, least.height(),
                           [&](int height) { return QSize(size.width(), height); })) {
    return lower;
  }
  return largest(size.width() - 1, least.width(),
                 [&](int width) { return QSize(width, least.height()); });
}

QRect PlaceAmongShownWindows(const QWidget* form, const QWidget* owner, const QRect& wanted,
                             QSize least, const QRect& area) {
  QList<QRect> title_bars;
  QList<QRect> buttons;
  QList<QRect> tool_windows;
  const bool tool = form->windowType() == Qt::Tool;
  for (const QWidget* other : OtherShownWindows(form)) {
    title_bars << TitleBarOf(other);
    buttons << TitleBarButtons(title_bars.last());
    if (tool && other->windowType() == Qt::Tool) tool_windows << OuterFrame(other);
  }
  // A tool window stays open while other windows come and go: beside its
  // owner it keeps its place; over its owner it rests at the top and
  // leaves the room under the title bars to the windows opened later.
  const bool over_owner = owner != nullptr && OuterFrame(owner->window()).intersects(wanted);
  if (!CoversAny(wanted, tool_windows + title_bars) && !(tool && over_owner)) return wanted;
  QList<QList<QRect>> clear_of{tool_windows + title_bars};
  if (!tool_windows.isEmpty()) clear_of << title_bars;
  QList<FreeRoom> rooms;
  for (const QList<QRect>& keep_clear : clear_of) {
    if (tool) rooms << FreeRoom{keep_clear, title_bars};
  }
  for (const QList<QRect>& keep_clear : clear_of) rooms << FreeRoom{keep_clear, std::nullopt};
  // Where nothing else is left: over the middle of title bars.
  if (tool) rooms << FreeRoom{buttons, title_bars};
  rooms << FreeRoom{buttons, std::nullopt};
  for (const FreeRoom& room : rooms) {
    if (auto frame = LargestFreeFrame(wanted.topLeft(), wanted.size(), least, area, room)) {
      return *frame;
    }
  }
  return wanted;
}

void SettleAmongShownWindows(QWidget* form, const QWidget* owner, const QRect& wanted,
                             const QRect& area) {
  const QRect inside(KeptInside(wanted.topLeft(), wanted.size(), area), wanted.size());
  const QMargins frame = FrameMargins(form);
  const QRect placed = PlaceAmongShownWindows(form, owner, inside,
                                              LeastSqueezedSize(form).grownBy(frame), area);
  if (placed.size() != wanted.size()) Squeeze(form, placed.size().shrunkBy(frame));
  MoveFrameTo(form, placed.topLeft());
}

void PlaceAgainWhenGrown(QWidget* window) {
  HookEvents(window, [window](QEvent* event) {
    if (event->type() != QEvent::Resize || event->spontaneous() || !window->isVisible()) return false;
    const auto* resize = static_cast<const QResizeEvent*>(event);
    const QSize before = resize->oldSize();
    if (!before.isValid() || resize->size().boundedTo(before) == resize->size()) return false;
    // Once the window has taken its new size (its layout and its own
    // handlers run first), from where it stands; it keeps that place where
    // it covers nothing it should not. No owner: beside or over one, it
    // stays where it was put.
    QMetaObject::invokeMethod(
        window,
        [guarded = QPointer<QWidget>(window)] {
          if (guarded == nullptr || !guarded->isVisible() || guarded->isMinimized() ||
              guarded->isMaximized() || guarded->isFullScreen()) {
            return;
          }
          SettleAmongShownWindows(guarded, nullptr, OuterFrame(guarded), AvailableArea(guarded));
        },
        Qt::QueuedConnection);
    return false;
  });
}

}  // namespace tenvik::program
