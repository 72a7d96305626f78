#pragma once
// clsCtrlObj: one control in a window's resize tree. It keeps the
// control's geometry as the next layout will apply it (int pixels), the
// resize factors of its "Tag", and the nodes of the controls inside it.
//
// The recorded geometry is always worked out afresh from three parts: the
// designed geometry (read at Initialize), the exact moves of the splitter
// bars, and the factors' shares of the whole change of the container since
// Initialize, each share rounded once. So a place depends on the sizes
// reached, never on the steps that led there: a third of a 1-pixel step is
// not lost at each step, and a hundred steps end where one step ends.
// Follow and Resize_actual only change the recorded geometry;
// resize_controls moves the controls.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "services/layout/tag_factors.h"

namespace tenvik::program {

class ErrorObject;

class ControlNode {
 public:
  ErrorObject* MyError = nullptr;
  QPointer<QWidget> Ctrl;     // the control (the window for the root)
  ControlNode* Cntr = nullptr;  // the container's node; none for the root
  bool DoMoveL = false;
  bool DoMoveT = false;
  bool DoSizeW = false;
  bool DoSizeH = false;
  bool DoResize = true;  // the controls inside follow this one
  int m_left = 0;
  int m_top = 0;
  int m_width = 0;
  int m_height = 0;

  // Records the control's geometry and reads its "Tag".
  void Initialize(QWidget* ctl);
  void AddObject(std::unique_ptr<ControlNode> child);
  int GetObjectCount() const { return static_cast<int>(children_.size()); }
  // The child at slot 1 to n; none for slot 0 and, reported, for others.
  ControlNode* GetObject(int p_idx);

  // The container now differs from its designed size by changeW x
  // changeH: this control takes its factors' shares of that whole change,
  // and the controls inside follow the change this control now has.
  bool Follow(int changeW, int changeH);
  // Exact amounts (the splitter bars): each side whose flag is set moves by
  // its delta, for good; the controls inside follow. False, with nothing
  // changed, when no side with its flag set has a delta.
  bool Resize_actual(int DeltaL, int DeltaT, int DeltaW, int DeltaH);
  // Moves the controls to their recorded geometry.
  bool resize_controls();

  const TagFactors& factors() const { return factors_; }
  // The node of `control` in this subtree (labels never match).
  ControlNode* Find(const QWidget* control);

 private:
  // Works the recorded geometry out from its three parts.
  void Place();
  // The change of this control's size since Initialize that the controls
  // inside it follow.
  QSize ChangeToPass() const;
  // Passes this control's change to the controls inside, or keeps it from
  // them while DoResize is off (`grown` is what its size just took).
  void PassOn(QSize grown);

  struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  TagFactors factors_{1, 1, 1, 1};
  Box designed_;
  Box moved_;  // the bars' exact moves
  int container_change_w_ = 0;  // the container's change at the last Follow
  int container_change_h_ = 0;
  // Changes of this control's size that the controls inside did not
  // follow, because DoResize was off when they came.
  int kept_w_ = 0;
  int kept_h_ = 0;
  std::vector<std::unique_ptr<ControlNode>> children_;
};

}  // namespace tenvik::program
