#pragma once
// clsResizer: proportional resizing of a window's controls. Once, when the
// window loads, it builds a tree of the window's controls as they nest in
// their containers (frames, picture boxes, tab pages), each with the four
// factors of its "Tag" and its geometry in int pixels. At every resize of
// the window it turns the change of the window's inner size since then into
// new recorded geometries (Resize), and then moves the controls
// (resize_controls). Each control stands at its designed place plus its
// factors' shares of that whole change (and the splitter bars' exact
// moves), so any path of resizes that ends at one size gives one layout.
//
// The tree holds the window's named widgets. Widgets without a name (or
// with Qt's own "qt_" names), the central widget of a main window and
// widgets a layout places are not controls of their own: the controls
// inside them belong to the nearest control around them. Menus, status
// bars, tool bars and separate windows are never in the tree; the
// controls inside a label are not searched.
#include <QPointer>
#include <QWidget>

#include "services/layout/control_node.h"

namespace tenvik::program {

class ErrorObject;

class Resizer {
 public:
  ErrorObject* MyError = nullptr;
  QPointer<QWidget> Frm;  // the window that is resized
  int InitW = 0;  // the window's size at Initialize: the least it may take
  int InitH = 0;
  int ScalePrevW = 0;  // its inner size at the last resize
  int ScalePrevH = 0;
  int DesignW = 0;  // its inner size at Initialize, which every resize counts from
  int DesignH = 0;
  ControlNode RootControl;

  // Records the window's sizes and builds the tree; false without a window.
  bool Initialize(bool p_DoMoveL, bool p_DoMoveT, bool p_DoSizeW, bool p_DoSizeH);
  // Applies the change of the window's inner size since Initialize; a
  // window smaller than at Initialize is first enlarged back. False, with
  // nothing changed, while the window is minimised.
  bool Resize();
  bool resize_controls() { return RootControl.resize_controls(); }
  // The node of `control`; null when it is not in the tree.
  ControlNode* get_object(const QWidget* control) { return RootControl.Find(control); }

  // The size the controls share: a main window's central widget, else the window's.
  static QSize InnerSize(const QWidget* window);

 private:
  bool ParseControls(ControlNode& parent, QWidget* container);
};

}  // namespace tenvik::program
