#pragma once
// Enter in a file chooser's name box while the list of names the box
// offers is still open, in the order a desktop tells it.
class QWidget;

namespace tenvik::testing {

// As a user who typed a name the box completes: the list, a popup that
// holds the keyboard, is still open as the chooser `dialog` closes. The
// desktop tells `owner`'s activation as the chooser goes, through the
// platform, while the list is open (Qt sets it aside then), and the list
// closes once that has been told (a menu stands for it).
void EnterWithTheListOfNamesOpen(QWidget* dialog, QWidget* owner);

}  // namespace tenvik::testing
