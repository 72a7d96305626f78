#pragma once
// The font of the program's dialogs and tool windows: the desktop's default
// family (it stands for "MS Sans Serif") at the 8 points the windows were
// laid out for.
#include <QFont>

namespace tenvik::program {

QFont DialogFont(double points = 8, bool bold = false);
// The fixed-pitch font ("Courier New", matched by Liberation Mono).
QFont FixedFont(double points = 8);

}  // namespace tenvik::program
