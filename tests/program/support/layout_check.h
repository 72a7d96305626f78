#pragma once
// What a person would see wrong in a window's layout, found from the
// geometry of its named controls: a control that reaches outside its
// container, two visible controls of one container that overlap, and a
// caption (button, check box, label, frame title) wider than its control,
// and a label whose lines (its own or wrapped) are taller than it.
// Menus and status bars are left out, and so is an overlap of one pixel
// (the rounding of twips). Each problem is one readable line.
#include <QStringList>

class QWidget;

namespace tenvik::testing {

QStringList LayoutProblems(const QWidget* window);

}  // namespace tenvik::testing
