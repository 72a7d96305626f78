#include "services/windows/free_place.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "services/windows/screen_area.h"
#include "services/windows/window_frame.h"

namespace tenvik::program {

namespace {

constexpr int kButtonsAtAnEnd = 4;

bool CoversAny(const QRect& frame, const QList<QRect>& others) {
  return std::any_of(others.begin(), others.end(),
                     [&](const QRect& other) { return other.intersects(frame); });
}

// The program's other windows a person sees now, framed by the manager.
QList<const QWidget*> OtherShownWindows(const QWidget* form) {
  QList<const QWidget*> windows;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == form || !other->isVisible() || other->isMinimized()) continue;
    if (FrameMargins(other).isNull()) continue;  // popups, tool tips, frameless windows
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
                                       const QList<QRect>& keep_clear,
                                       const QList<QRect>& resting_on) {
  std::optional<QPoint> nearest;
  qint64 nearest_distance = 0;
  const QList<int> xs =
      Edges(wanted.x(), size.width(), area.left(), area.right(), keep_clear, true);
  QList<int> ys = Edges(wanted.y(), size.height(), area.top(), area.bottom(), keep_clear, false);
  for (const QRect& bar : resting_on) ys << bar.bottom() + 1;
  for (int y : ys) {
    for (int x : xs) {
      const QPoint place = KeptInside({x, y}, size, area);
      if (CoversAny(QRect(place, size), keep_clear)) continue;
      const qint64 dx = place.x() - wanted.x();
      const qint64 dy = place.y() - wanted.y();
      // A place that rests comes before any that does not.
      const bool rests =
          resting_on.isEmpty() || place.y() == area.top() || place.y() + size.height() == area.bottom() + 1 ||
          std::any_of(resting_on.begin(), resting_on.end(),
                      [&](const QRect& bar) { return place.y() == bar.bottom() + 1; });
      const qint64 distance = (rests ? 0 : qint64(1) << 40) + dx * dx + dy * dy;
      if (!nearest || distance < nearest_distance) {
        nearest = place;
        nearest_distance = distance;
      }
    }
  }
  return nearest;
}

QPoint PlaceAmongShownWindows(const QWidget* form, const QWidget* owner, QPoint wanted, QSize size,
                              const QRect& area) {
  QList<QRect> title_bars;
  QList<QRect> buttons;
  QList<QRect> tool_windows;
  for (const QWidget* other : OtherShownWindows(form)) {
    title_bars << TitleBarOf(other);
    buttons << TitleBarButtons(title_bars.last());
    if (form->windowType() == Qt::Tool && other->windowType() == Qt::Tool) {
      tool_windows << OuterFrame(other);
    }
  }
  // A tool window stays open while other windows come and go: beside its
  // owner it keeps its place; over its owner it rests at the top (under a
  // title bar, its own beside the others') or at the bottom of the screen,
  // and leaves the room between to the windows opened later.
  const QRect frame(wanted, size);
  const bool tool = form->windowType() == Qt::Tool;
  const bool over_owner = owner != nullptr && OuterFrame(owner->window()).intersects(frame);
  if (!CoversAny(frame, tool_windows + title_bars) && !(tool && over_owner)) return wanted;
  const QList<QRect> resting_on = tool ? title_bars : QList<QRect>();
  for (const QList<QRect>& keep_clear : {tool_windows + title_bars, title_bars, buttons}) {
    if (const std::optional<QPoint> place =
            NearestFreePlace(wanted, size, area, keep_clear, resting_on)) {
      return *place;
    }
  }
  return wanted;
}

}  // namespace tenvik::program
