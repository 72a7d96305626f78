#pragma once
// What a person would see wrong in a window's layout, found from the
// geometry of its named controls: a control that reaches outside its
// container, two visible controls of one container that overlap, and a
// caption (button, check box, label, frame title) wider than its control.
// Menus and status bars are left out. Each problem is one readable line.
#include <QStringList>

class QWidget;

namespace tenvik::testing {

QStringList LayoutProblems(const QWidget* window);

}  // namespace tenvik::testing
