/*
 * Converts between twips and pixels at the logical DPI of a window's screen, or of the primary
 * screen. At 96 DPI, 1440 twips give 96 pixels and 15 twips give 1. The geometry helpers convert
 * each coordinate separately.
 */
#include "services/windows/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tenvik::program {

double ScreenDpi(const QScreen* screen) {
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

QScreen* ScreenOf(const QWidget* window) {
  if (window != nullptr && window->screen() != nullptr) return window->screen();
  return QGuiApplication::primaryScreen();
}

// std::nearbyint follows the current rounding mode, which defaults to nearest with halves to even:
// 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

int TwipsToPixels(double twips, const QScreen* screen) {
  // At 96 DPI, 7.5 twips is 0.5 pixel, which rounds to 0, and 22.5 twips is 1.5 pixels, which
  // rounds to 2.
  return RoundHalfEven(twips * ScreenDpi(screen) / kTwipsPerInch);
}

double PixelsToTwips(double pixels, const QScreen* screen) {
  return pixels * kTwipsPerInch / ScreenDpi(screen);
}

}  // namespace tenvik::program

namespace tenvik::program {

void SetGeometryTwips(QWidget* widget, double left, double top, double width, double height) {
  const QScreen* screen = ScreenOf(widget);
  // Width and height are rounded on their own, not taken from rounded edges, so a move never
  // changes the size.
  widget->setGeometry(TwipsToPixels(left, screen), TwipsToPixels(top, screen),
                      TwipsToPixels(width, screen), TwipsToPixels(height, screen));
}

void ResizeTwips(QWidget* window, double width, double height) {
  const QScreen* screen = ScreenOf(window);
  window->resize(TwipsToPixels(width, screen), TwipsToPixels(height, screen));
}

}  // namespace tenvik::program
