#pragma once
// clsCtrlObj: one control in a window's resize tree. It keeps the
// control's geometry as the next layout will apply it (int pixels), the
// resize factors of its "Tag", and the nodes of the controls inside it.
// Resize and Resize_actual only change the recorded geometry;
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

  // The container changed by DeltaW x DeltaH: this control takes its
  // factors' shares of it, and the controls inside follow.
  bool Resize(int DeltaL, int DeltaT, int DeltaW, int DeltaH);
  // Exact amounts (the splitter bars): each side whose flag is set moves by
  // its delta; the controls inside follow the change this control took.
  bool Resize_actual(int DeltaL, int DeltaT, int DeltaW, int DeltaH);
  // Moves the controls to their recorded geometry.
  bool resize_controls();

  const TagFactors& factors() const { return factors_; }
  // The node of `control` in this subtree (labels never match).
  ControlNode* Find(const QWidget* control);

 private:
  TagFactors factors_{1, 1, 1, 1};
  std::vector<std::unique_ptr<ControlNode>> children_;
};

}  // namespace tenvik::program
