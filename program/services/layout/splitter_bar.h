#pragma once
// clsSplitter: a bar the user drags to move the border between panels of a
// window. It works on two thin controls of the window's resize tree: the
// bar (the anchor, visible at rest) and the ghost (hidden at rest), which
// follows the pointer across the container while the left button drags.
// On release the bar and the panels beside it move by exactly the distance
// dragged (held so the bar stays within its margins): panels before it
// (left or above) grow, panels after it move and shrink, and the controls
// inside them follow their own factors. That place is the user's for good.
//
// After a window resize the bar is pulled back within its margins; the
// pull is remembered and undone as the window grows again, so the bar's
// place, like every control's, depends on the window's size alone.
//
// Positions are int pixels of the container; the margins are given in
// twips, as the windows state them, and converted by the one twips helper.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace tenvik::program {

class ControlNode;
class ErrorObject;
class Resizer;

class SplitterBar : public QObject {
  Q_OBJECT

 public:
  explicit SplitterBar(QObject* parent = nullptr);

  bool m_do_x = false;  // moves sideways (between a left and a right side)
  bool m_do_y = false;  // moves up and down
  int m_start_x = 0;    // where the current move counts from (pixels)
  int m_start_y = 0;
  int m_last_x = 0;     // the latest position
  int m_last_y = 0;
  double m_limit_l = 0;  // least distance from the container's left edge (twips)
  double m_limit_t = 0;  // ... top edge
  double m_limit_r = 0;  // ... right edge
  double m_limit_b = 0;  // ... bottom edge
  QPointer<QWidget> m_form;
  ErrorObject* m_error = nullptr;
  Resizer* m_resizer = nullptr;

  // Lookups in the resizer's tree; false when the control is not there.
  bool set_splitter(QWidget* ghost);  // hides it
  bool set_anchor(QWidget* bar);
  bool set_container(QWidget* container);
  bool Add_left(QWidget* panel);
  bool Add_Right(QWidget* panel);
  bool Add_Top(QWidget* panel);
  bool Add_Bottom(QWidget* panel);

  bool set_start();  // button pressed on the bar
  bool set_stop();   // the drag ends: the bar shows, the ghost hides
  void move_splitter();  // the ghost follows the pointer
  void Resize();         // moves bar and panels by the distance dragged
  void resize_by_delta(int p_delta_v, int p_delta_h);
  // After a window resize: the bar back within its margins, or back
  // towards where the user put it; the owner's Resize then applies it.
  void adjust_splitter();

  // Brings the bar within its margins now and makes that place its own,
  // as if the user had put it there: for a window whose design leaves the
  // bar outside them, so that growing the window does not undo the pull.
  void SettleWithinMargins();

  // The bar's mouse handling: a left-button press on the bar starts a
  // drag, moves with the left button held follow it, the release applies
  // it (Resize, then set_stop). Other buttons do nothing.
  void AttachMouse();
  bool dragging() const { return dragging_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ControlNode* Find(QWidget* control) const;
  bool AddSide(std::vector<ControlNode*>& side, QWidget* panel);
  QPoint PointerInContainer() const;
  // `position` held within the margins (converted to pixels).
  QPoint HeldWithinMargins(QPoint position) const;
  QPoint BarPlace() const;  // the bar's recorded place in its container
  QPoint DraggedTo() const;  // where the current move puts the bar

  bool dragging_ = false;
  bool correcting_ = false;  // the move under way is adjust_splitter's
  QPoint held_;  // how far the margins now hold the bar from its own place
  ControlNode* ghost_ = nullptr;
  ControlNode* bar_ = nullptr;
  ControlNode* container_ = nullptr;
  std::vector<ControlNode*> left_, right_, top_, bottom_;
};

}  // namespace tenvik::program
