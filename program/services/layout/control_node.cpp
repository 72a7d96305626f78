#include "services/layout/control_node.h"

#include <QComboBox>
#include <QLabel>
#include <stdexcept>

#include "services/errors/class_trap.h"
#include "services/windows/twips.h"

namespace tenvik::program {

namespace {
constexpr const char* kModule = "clsCtrlObj";
}  // namespace

void ControlNode::Initialize(QWidget* ctl) {
  if (ctl == nullptr) return;
  RunTrappedOn(MyError, kModule, "Initialize", [&] {
    Ctrl = ctl;
    // The geometry comes first, so a control with a bad Tag stays where it is.
    const QRect geometry = ctl->geometry();
    designed_ = {geometry.left(), geometry.top(), geometry.width(), geometry.height()};
    m_left = geometry.left();
    m_top = geometry.top();
    m_width = geometry.width();
    m_height = geometry.height();
    QString failure;
    const std::optional<TagFactors> factors =
        ParseTagFactors(ctl->property("Tag").toString(), &failure);
    if (!factors) throw std::invalid_argument(failure.toStdString());
    DoMoveL = factors->left != 0;
    DoMoveT = factors->top != 0;
    DoSizeW = factors->width != 0;
    DoSizeH = factors->height != 0;
    factors_ = *factors;
  });
}

void ControlNode::AddObject(std::unique_ptr<ControlNode> child) {
  if (child != nullptr) children_.push_back(std::move(child));
}

ControlNode* ControlNode::GetObject(int p_idx) {
  if (p_idx == 0) return nullptr;  // slot 0 is never used
  if (p_idx < 0 || p_idx > GetObjectCount()) {
    ReportErrorOn(MyError, QString(), QString(), QString::fromLatin1(kModule),
                  QStringLiteral("GetObject"), false);
    return nullptr;
  }
  return children_[static_cast<size_t>(p_idx - 1)].get();
}

void ControlNode::Place() {
  if (Cntr == nullptr) return;  // the window itself is never moved
  // A side whose flag is off takes no share (a bad Tag keeps its defaults).
  const double fl = DoMoveL ? factors_.left : 0;
  const double ft = DoMoveT ? factors_.top : 0;
  const double fw = DoSizeW ? factors_.width : 0;
  const double fh = DoSizeH ? factors_.height : 0;
  // The edges are rounded, not the sizes: two panels that share an edge
  // ("0,0,1,1/2" above "0,1/2,1,1/2") keep sharing it, and together they
  // take exactly their container's change. Rounding the sizes on their own
  // could leave them a pixel apart or overlapping.
  const int l = RoundHalfEven(fl * container_change_w_);
  const int t = RoundHalfEven(ft * container_change_h_);
  const int r = RoundHalfEven((fl + fw) * container_change_w_);
  const int b = RoundHalfEven((ft + fh) * container_change_h_);
  m_left = designed_.left + moved_.left + l;
  m_top = designed_.top + moved_.top + t;
  m_width = designed_.width + moved_.width + r - l;
  m_height = designed_.height + moved_.height + b - t;
}

QSize ControlNode::ChangeToPass() const {
  if (Cntr == nullptr) return {container_change_w_, container_change_h_};
  return {m_width - designed_.width - kept_w_, m_height - designed_.height - kept_h_};
}

void ControlNode::PassOn(QSize grown) {
  if (!DoResize) {
    // The controls inside stay where they are, now and at later changes.
    kept_w_ += grown.width();
    kept_h_ += grown.height();
    return;
  }
  const QSize change = ChangeToPass();
  for (auto& child : children_) child->Follow(change.width(), change.height());
}

bool ControlNode::Follow(int changeW, int changeH) {
  return TrappedOn(MyError, kModule, "Follow", false, [&] {
    const int width = m_width;
    const int height = m_height;
    container_change_w_ = changeW;
    container_change_h_ = changeH;
    Place();
    PassOn(Cntr != nullptr ? QSize(m_width - width, m_height - height) : QSize(0, 0));
    return true;
  });
}

bool ControlNode::Resize_actual(int DeltaL, int DeltaT, int DeltaW, int DeltaH) {
  return TrappedOn(MyError, kModule, "Resize_actual", false, [&] {
    const int l = DoMoveL ? DeltaL : 0;
    const int t = DoMoveT ? DeltaT : 0;
    const int w = DoSizeW ? DeltaW : 0;
    const int h = DoSizeH ? DeltaH : 0;
    if (l == 0 && t == 0 && w == 0 && h == 0) return false;
    if (Cntr != nullptr) {
      moved_.left += l;
      moved_.top += t;
      moved_.width += w;
      moved_.height += h;
      Place();
    }
    PassOn(QSize(w, h));
    return true;
  });
}

bool ControlNode::resize_controls() {
  return TrappedOn(MyError, kModule, "resize_controls", false, [&] {
    if (Cntr != nullptr && Ctrl != nullptr) {
      const int width = std::max(0, m_width);
      const int height = std::max(0, m_height);
      if (qobject_cast<QComboBox*>(Ctrl.data()) != nullptr) {
        // A combo box's height follows its font.
        const QRect now = Ctrl->geometry();
        Ctrl->setGeometry(DoMoveL ? m_left : now.left(), DoMoveT ? m_top : now.top(),
                          DoSizeW ? width : now.width(), now.height());
      } else {
        Ctrl->setGeometry(m_left, m_top, width, height);
      }
    }
    if (DoResize) {
      for (auto& child : children_) child->resize_controls();
    }
    return true;
  });
}

ControlNode* ControlNode::Find(const QWidget* control) {
  if (control == nullptr) return nullptr;
  if (Ctrl == control && qobject_cast<const QLabel*>(control) == nullptr) return this;
  for (auto& child : children_) {
    if (ControlNode* found = child->Find(control)) return found;
  }
  return nullptr;
}

}  // namespace tenvik::program
