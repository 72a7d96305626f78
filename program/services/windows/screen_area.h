#pragma once
// Windows open where a person can reach them: inside the available area of
// their screen (the desktop's panels left out), frame and title bar
// included (window_frame.h: the frame reported, or its stand-in).
#include <QPoint>
#include <QRect>
#include <QSize>

#include "services/windows/window_frame.h"

class QScreen;
class QWidget;

namespace tenvik::program {

// The screen's available area in whole logical pixels: at a fractional
// scale it may end a part of a pixel past the area's last screen pixel, and
// the area stops a pixel short of its right and bottom edges.
QRect UsableArea(const QScreen* screen);
// The usable area of the screen `window` is on (the primary screen's when
// it is on none).
QRect AvailableArea(const QWidget* window);

// The frame of `frame` size at `top_left`, moved the least so that it lies
// inside `area`; one larger than the area keeps its top-left corner (title
// bar and menus) inside.
QPoint KeptInside(QPoint top_left, QSize frame, const QRect& area);
// The largest client size, not above `size`, whose frame fits the
// available area.
QSize SizeOnScreen(const QWidget* window, QSize size);

// Moves `window` the least so that its frame lies inside the available area.
void KeepOnScreen(QWidget* window);

}  // namespace tenvik::program
