#pragma once
// Enables or disables every control inside a container (a frame), and the
// controls inside those, labels aside; menus and status bars keep their
// state. The container itself is left to the caller.
class QWidget;

namespace tenvik::program {

bool EnableControl(QWidget* container, bool enabled);

}  // namespace tenvik::program
