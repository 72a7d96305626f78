#pragma once
// The one conversion between twips (1/1440 inch, the unit the system gives
// window geometry in) and screen pixels at the screen's DPI: 15 twips per
// pixel at 96 DPI. Pixels are int, so no wide or second screen overflows.
class QScreen;
class QWidget;

namespace tenvik::program {

constexpr int kTwipsPerInch = 1440;

// Logical DPI of `screen`; the primary screen when null, 96 without any.
double ScreenDpi(const QScreen* screen = nullptr);
// The screen a window is on, or the primary screen.
QScreen* ScreenOf(const QWidget* window);

// Rounded to the nearest pixel, halves to the even neighbour.
int TwipsToPixels(double twips, const QScreen* screen = nullptr);
double PixelsToTwips(double pixels, const QScreen* screen = nullptr);

// Halves to the even neighbour, as the system rounds positions.
int RoundHalfEven(double value);

}  // namespace tenvik::program

namespace tenvik::program {

// Places `widget` in its parent at a rectangle given in twips.
void SetGeometryTwips(QWidget* widget, double left, double top, double width, double height);
// Sizes a window's client area from twips.
void ResizeTwips(QWidget* window, double width, double height);

}  // namespace tenvik::program
