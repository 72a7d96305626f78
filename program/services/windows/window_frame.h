#pragma once
// A window's frame: the title bar and borders a window manager puts around
// its client area. X11 reports the frame only once the manager has framed
// a shown window; until then the frame of a shown window of the program
// stands in for it, else the desktop's usual frame, never none: a window
// sized or placed without its frame would end past the screen's edge, its
// title bar out of reach. A window not framed yet keeps its client area
// where it was placed (the manager puts the frame around it), so a window
// is placed by its outer rectangle, frame included.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace tenvik::program {

// The frame assumed where none is known: a title bar of 30 pixels and
// borders of 5, as large as the common desktops' (Openbox 20 and 1-5,
// Xfce and KDE about 24-30 and 0-5).
QMargins UsualFrame();
// Whether the platform reports a frame around `window`.
bool FrameReported(const QWidget* window);
// The frame around the window's client area: reported, or its stand-in.
// At a fractional scale each reported side counts a pixel more, as the
// platform rounds it to the nearest logical pixel, not up.
QMargins FrameMargins(const QWidget* window);
// The outer size of `window` at a client size of `size`.
QSize FrameSizeAt(const QWidget* window, QSize size);
// The window's outer rectangle, frame included.
QRect OuterFrame(const QWidget* window);
// Moves `window` so that its outer rectangle's top-left corner is at
// `top_left`.
void MoveFrameTo(QWidget* window, QPoint top_left);

// The window manager's frame in tests: where the platform reports a frame
// (offscreen: 2 pixels all round), `frame`, in device pixels, is reported
// in its place, as a desktop's manager would (a title bar of 24 pixels and
// borders of 5) and at the window's scale as the platform hands it on;
// none gives the platform's own report back.
void ReportFrameAs(std::optional<QMargins> frame);

}  // namespace tenvik::program
