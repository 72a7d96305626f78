#pragma once
// The control-level focus return: while a window's content is shut (owner
// gate), the control that had the focus is kept, and when the content opens
// again it gets the focus back, so the next key goes where it would have
// gone. Which window is active is another matter (owner_activation.h).
#include <QPointer>
#include <QWidget>

namespace tenvik::program {

class FocusKeeper {
 public:
  explicit FocusKeeper(QWidget* window) : window_(window) {}

  // Notes the control with the focus and lets go of it before the content
  // is disabled: disabled with the focus, it would pass it from control to
  // control (each move told to a screen reader) and the window would keep
  // none. Its picture keeps its focus mark, as the rest of the window is
  // kept. Taken again before it was given back (one frame after another),
  // the window still owes it to the control noted first.
  void Take();
  // Whether a control waits for the focus.
  bool Owed() const { return !focus_.isNull(); }
  // The focus back where the user left it; where that one can no longer
  // take it, to the control Tab reaches next in the same frame (the panel
  // the user works in), else beyond it. Given back as to a window
  // activated again: for the user it never moved (a box keeps its caret
  // and selection). Nothing moves where the window has a focus control by
  // now (a command put it somewhere on purpose).
  void GiveBack();

 private:
  bool TakesFocus(QWidget* candidate, QWidget* kept) const;

  QWidget* window_;
  QPointer<QWidget> focus_;  // had the focus when the content was shut
};

}  // namespace tenvik::program
