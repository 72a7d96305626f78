/*
 * Builds one window's resize tree at Initialize and feeds it the window's inner-size change at
 * each Resize. Initialize must come first: it fixes the floor size and the design size that Resize
 * counts from. It also gives the root no Cntr, so the window itself is never moved.
 */
#include "services/layout/resizer.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "services/errors/class_trap.h"

namespace tenvik::program {

namespace {

constexpr const char* kModule = "clsResizer";

// Widgets of these kinds are skipped together with everything inside them, since ParseControls
// does not descend into them.
bool SkippedKind(const QWidget* widget) {
  return widget->isWindow() || qobject_cast<const QMenuBar*>(widget) != nullptr ||
         qobject_cast<const QMenu*>(widget) != nullptr ||
         qobject_cast<const QStatusBar*>(widget) != nullptr ||
         qobject_cast<const QToolBar*>(widget) != nullptr ||
         qobject_cast<const QDockWidget*>(widget) != nullptr;
}

bool PlacedByLayout(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  if (parent == nullptr) return false;
  if (auto* main = qobject_cast<const QMainWindow*>(parent); main && main->centralWidget() == widget) {
    return true;
  }
  return parent->layout() != nullptr && parent->layout()->indexOf(const_cast<QWidget*>(widget)) >= 0;
}

bool IsControl(const QWidget* widget) {
  const QString name = widget->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !PlacedByLayout(widget);
}

}  // namespace

QSize Resizer::InnerSize(const QWidget* window) {
  if (auto* main = qobject_cast<const QMainWindow*>(window); main && main->centralWidget()) {
    return main->centralWidget()->size();
  }
  return window->contentsRect().size();
}

bool Resizer::Initialize(bool p_DoMoveL, bool p_DoMoveT, bool p_DoSizeW, bool p_DoSizeH) {
  return TrappedOn(MyError, kModule, "Initialize", false, [&] {
    if (Frm == nullptr) return false;
    InitW = Frm->width();
    InitH = Frm->height();
    const QSize inner = InnerSize(Frm);
    ScalePrevW = inner.width();
    ScalePrevH = inner.height();
    DesignW = inner.width();
    DesignH = inner.height();
    RootControl.MyError = MyError;
    RootControl.Ctrl = Frm;
    RootControl.DoMoveL = p_DoMoveL;
    RootControl.DoMoveT = p_DoMoveT;
    RootControl.DoSizeW = p_DoSizeW;
    RootControl.DoSizeH = p_DoSizeH;
    return ParseControls(RootControl, Frm);
  });
}

bool Resizer::ParseControls(ControlNode& parent, QWidget* container) {
  for (QObject* child : container->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || SkippedKind(widget)) continue;
    ControlNode* next_parent = &parent;
    if (IsControl(widget)) {
      auto node = std::make_unique<ControlNode>();
      node->MyError = MyError;
      node->Cntr = &parent;
      // A bad Tag leaves all four flags off. The node is still added and keeps its designed
      // geometry.
      node->Initialize(widget);
      next_parent = node.get();
      parent.AddObject(std::move(node));
    }
    // Every widget except a label is searched, control or not, so the controls below unnamed
    // containers still join the tree under next_parent.
    if (qobject_cast<QLabel*>(widget) == nullptr && !ParseControls(*next_parent, widget)) {
      return false;
    }
  }
  return true;
}

bool Resizer::Resize() {
  return TrappedOn(MyError, kModule, "Resize", false, [&] {
    if (Frm == nullptr || Frm->isMinimized()) return false;
    // A window smaller than at Initialize is grown back first. Events are then processed so that
    // the new size is in place before InnerSize reads it.
    if (Frm->width() < InitW || Frm->height() < InitH) {
      Frm->resize(std::max(Frm->width(), InitW), std::max(Frm->height(), InitH));
      Frm->update();
      QCoreApplication::processEvents();
    }
    // The whole change since Initialize, not the change since the last
    // resize: the controls' places then depend on the size alone.
    const QSize inner = InnerSize(Frm);
    // For example, with a designed inner size of 400x300 and a current one of 520x300, the root
    // passes 120x0 on, whatever sizes came between.
    const bool answer = RootControl.Follow(inner.width() - DesignW, inner.height() - DesignH);
    // ScalePrev is only recorded here; the layout always counts from DesignW and DesignH.
    ScalePrevW = inner.width();
    ScalePrevH = inner.height();
    return answer;
  });
}

}  // namespace tenvik::program
