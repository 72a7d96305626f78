#pragma once
// The message box's five icons, drawn in code (no platform icon set):
// information, warning, error, question and the program's logo.
#include <QPixmap>

namespace tenvik::program {

// The icon of a MessageIcon number, `size` pixels square; null for any
// other number.
QPixmap MessageIconPixmap(int icon, int size);

}  // namespace tenvik::program
