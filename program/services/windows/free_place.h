#pragma once
// Where a window opens among the program's other shown windows: never over
// their title bars, which hold their buttons and the grip that moves them.
// A window keeps the place it asked for where that covers no title bar (a
// tool window also no other tool window, nor its owner); else it goes to
// the nearest free place, first one that covers no title bar (nor tool
// window), then one that covers only the middle of title bars, their
// buttons at both ends left uncovered; only where the screen has none of
// these does it keep the place it asked for. A tool window over its owner
// rests at the top, under a title bar, or at the bottom of the screen, so
// that the windows opened later find room between the tool windows' title
// bars. Frames and title bars are the ones the window manager
// reports, or their stand-ins (window_frame.h), at any scale: all in the
// same logical pixels.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace tenvik::program {

// The strip of `window`'s outer frame above its client area.
QRect TitleBarOf(const QWidget* window);
// The two ends of `title_bar` where window managers put their buttons (a
// menu button at the left, close, maximise and minimise at the right; some
// put them all at one end): each as wide as four buttons of the bar's
// height, at most half the bar.
QList<QRect> TitleBarButtons(const QRect& title_bar);

// The place nearest `wanted` for a frame of `size` inside `area` that
// covers none of `keep_clear`; none when there is no such place. With
// `resting_on`, places that rest come first: at the area's top or bottom,
// or right under one of those title bars.
std::optional<QPoint> NearestFreePlace(QPoint wanted, QSize size, const QRect& area,
                                       const QList<QRect>& keep_clear,
                                       const QList<QRect>& resting_on = {});

// Where `form`'s frame of `size` goes, inside `area`, among the program's
// other shown windows, as said above; `owner` (or none) is the window it
// was placed over or beside.
QPoint PlaceAmongShownWindows(const QWidget* form, const QWidget* owner, QPoint wanted, QSize size,
                              const QRect& area);

}  // namespace tenvik::program
