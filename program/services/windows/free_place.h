#pragma once
// Where a window opens among the program's other shown windows: never over
// their title bars, which hold their buttons and the grip that moves them.
// A window that grows is placed again the same way, as it may now cover
// what it left free (the windows it owns stay above it and do not count).
// A window keeps the place it asked for where that covers no title bar (a
// tool window also no other tool window, nor its owner); else it goes to
// the nearest free place, first one that covers no title bar (nor tool
// window), then one that covers only the middle of title bars, their
// buttons at both ends left uncovered. Where no such place is left for its
// size, the window is made smaller to fit one, down to its least size
// (squeeze.h); only where none is left even then does it keep the place
// it asked for.
//
// A tool window over its owner rests at the top, under a title bar (its
// owner's, another tool window's) or at the screen's top, where it may
// cover the body of another tool window: the tool windows' title bars
// then stand in a band at the top and leave the room under it to the
// windows opened later. Frames and title bars are the ones the window
// manager reports, or their stand-ins (window_frame.h), at any scale: all
// in the same logical pixels.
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

// What a free place keeps clear of, and whether it must rest: with
// `resting_on`, only places at the area's top or right under one of those
// title bars (not only beside it) count.
struct FreeRoom {
  QList<QRect> keep_clear;
  std::optional<QList<QRect>> resting_on;
};

// The place nearest `wanted` for a frame of `size` inside `area` that
// covers none of `room.keep_clear`; none when there is no such place.
std::optional<QPoint> NearestFreePlace(QPoint wanted, QSize size, const QRect& area,
                                       const FreeRoom& room);

// The largest frame, from `size` down to `least` (lower first, then
// narrower too), that has a free place (NearestFreePlace): that frame at
// that place; none when even `least` has none.
std::optional<QRect> LargestFreeFrame(QPoint wanted, QSize size, QSize least, const QRect& area,
                                      const FreeRoom& room);

// Where `form`'s frame goes, as said above: `wanted` is its frame where it
// asked to go, `least` the least size it may be made, `area` the screen's
// available area; `owner` (or none) is the window it was placed over or
// beside. The answer is the frame, at its place and size.
QRect PlaceAmongShownWindows(const QWidget* form, const QWidget* owner, const QRect& wanted,
                             QSize least, const QRect& area);

// Puts `form` there for a frame `wanted` inside `area` (moved inside it
// first), made smaller where it must be, down to its least squeezed size.
void SettleAmongShownWindows(QWidget* form, const QWidget* owner, const QRect& wanted,
                             const QRect& area);

// From now on, whenever the program makes the shown `window` larger (not
// the user, whose own resize it leaves be), it is placed again among the
// shown windows from where it stands.
void PlaceAgainWhenGrown(QWidget* window);

}  // namespace tenvik::program
