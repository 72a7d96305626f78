#pragma once
// The review windows' controls as their designs give them: a name, a
// geometry in twips relative to the container, the resize factors of the
// "Tag", and the windows' font (Arial 7.5 pt).
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

class QGroupBox;
class QPushButton;
class QStatusBar;
class QWidget;

namespace tenvik::program {

// Left, top, width and height in twips.
struct TwipRect {
  int left, top, width, height;
};

QFont ReviewFont();
// The pixel rectangle of `twips` on the primary screen.
QRect ToPixels(const TwipRect& twips);

// Names `control`, places it and records its factors; answers it.
QWidget* PlaceControl(QWidget* control, const char* name, const TwipRect& twips, const char* tag);

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, const TwipRect& twips,
                     const char* tag);
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const TwipRect& twips,
                  const char* tag, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A button that never becomes the default one (Enter presses nothing).
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const char* tool_tip, const TwipRect& twips, const char* tag);
// A plain picture box (the host of a list, a splitter's grip or bar).
QWidget* MakePicture(QWidget* parent, const char* name, const TwipRect& twips, const char* tag);

// The window's status bar "StatusBar" with its one panel "TEXT" (a label).
QStatusBar* MakeStatusBar(QWidget* window, QLabel** text_panel);
// Keeps the status bar along the bottom of the window's client area.
void PlaceStatusBar(QStatusBar* bar, const QWidget* window);

}  // namespace tenvik::program
