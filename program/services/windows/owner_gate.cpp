#include "services/windows/owner_gate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusBar>
#include <vector>

namespace tenvik::program {

namespace {

enum Reason : unsigned { kDisabled = 1u, kToolLock = 2u, kKeptShut = 4u };

constexpr const char* kGateName = "tenvikOwnerGate";

// Attached to a window while it is shut: the reasons, the widgets it
// disabled, and the refusal of the window's close.
class Gate : public QObject {
 public:
  explicit Gate(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kGateName);
    window->installEventFilter(this);
  }

  void Set(unsigned reason, bool on) {
    const unsigned before = reasons_;
    reasons_ = on ? (reasons_ | reason) : (reasons_ & ~reason);
    if (before == 0 && reasons_ != 0) Shut();
    if (before != 0 && reasons_ == 0) Open();
  }
  bool Has(unsigned reason) const { return (reasons_ & reason) != 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || reasons_ == 0) return false;
    switch (event->type()) {
      case QEvent::Close:
        event->ignore();
        return true;
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::WindowStateChange:
        // The kept picture no longer fits the window: it is drawn anew, shut.
        Thaw();
        return false;
      default:
        return false;
    }
  }

 private:
  // The shut content keeps the picture it had: redrawing every control
  // greyed costs a large window several milliseconds at the start of each
  // command, and a run's outcome draws it again anyway. The status bar
  // keeps drawing, as it carries the command's progress and error texts.
  void Shut() {
    // What was changed just before is drawn first: that is the picture kept.
    QCoreApplication::sendPostedEvents(window_, QEvent::UpdateRequest);
    const QList<QWidget*> children = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
      if (child->isWindow() || !child->isEnabled()) continue;
      if (child->updatesEnabled() && qobject_cast<QStatusBar*>(child) == nullptr) {
        child->setUpdatesEnabled(false);
        frozen_.emplace_back(child);
      }
    }
    // The control with the focus is noted and let go before it is disabled:
    // disabled with the focus, it would pass it from control to control
    // (each move told to a screen reader) and the window would keep none.
    // Its picture keeps its focus mark, as the rest of the window is kept.
    // Shut again before the focus came back (one frame after another), the
    // window still owes it to the control noted first.
    if (QWidget* focus = window_->focusWidget(); focus != nullptr && focus != window_) {
      focus_ = focus;
      focus_->clearFocus();
    }
    for (QWidget* child : children) {
      if (child->isWindow() || !child->isEnabled()) continue;
      child->setEnabled(false);
      disabled_.emplace_back(child);
    }
  }
  void Open() {
    for (const QPointer<QWidget>& child : disabled_) {
      if (child) child->setEnabled(true);
    }
    disabled_.clear();
    Thaw();
    if (!focus_) return;
    // A window in the background gets its focus control back at once, for
    // when it is activated (a window closing over it activates it next).
    // The active one at the next turn of events, ahead of any input: a
    // command that ends one frame and starts the next at once leaves the
    // focus where it is (given back and taken again, a reader would
    // announce it each time).
    if (!window_->isActiveWindow()) {
      GiveFocusBack();
    } else {
      QMetaObject::invokeMethod(this, &Gate::GiveFocusBack, Qt::QueuedConnection);
    }
  }
  // The focus goes back where the user left it, so the next key goes where
  // it would have gone; to the control Tab reaches next where that one can
  // no longer take it. Given back as to a window activated again: for the
  // user it never moved (a box keeps its caret and selection).
  void GiveFocusBack() {
    if (reasons_ != 0) return;  // shut again: given back when it opens
    QWidget* focus = focus_;
    focus_ = nullptr;
    if (focus == nullptr || focus->window() != window_) return;
    if (QWidget* now = window_->focusWidget(); now != nullptr && now != window_) return;
    for (QWidget* candidate = focus;;) {
      if (candidate->window() == window_ && candidate->isEnabled() && candidate->isVisibleTo(window_) &&
          (candidate == focus || (candidate->focusPolicy() & Qt::TabFocus) != 0)) {
        candidate->setFocus(Qt::ActiveWindowFocusReason);
        return;
      }
      candidate = candidate->nextInFocusChain();
      if (candidate == nullptr || candidate == focus) return;
    }
  }
  void Thaw() {
    for (const QPointer<QWidget>& child : frozen_) {
      if (child) child->setUpdatesEnabled(true);
    }
    frozen_.clear();
  }

  QWidget* window_;
  unsigned reasons_ = 0;
  std::vector<QPointer<QWidget>> disabled_;
  std::vector<QPointer<QWidget>> frozen_;
  QPointer<QWidget> focus_;  // had the focus when the window was shut
};

Gate* GateOf(QWidget* window, bool create) {
  auto* gate = window->findChild<Gate*>(kGateName, Qt::FindDirectChildrenOnly);
  if (gate == nullptr && create) gate = new Gate(window);
  return gate;
}

std::vector<QPointer<QWidget>>& ToolWindows() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

bool g_tools_locked = false;

}  // namespace

void OwnerGate::SetEnabled(QWidget* window, bool enabled) {
  if (window == nullptr) return;
  if (Gate* gate = GateOf(window, !enabled)) gate->Set(kDisabled, !enabled);
}

void OwnerGate::KeepShut(QWidget* window, bool kept) {
  if (window == nullptr) return;
  if (Gate* gate = GateOf(window, kept)) gate->Set(kKeptShut, kept);
}

bool OwnerGate::IsEnabled(const QWidget* window) {
  if (window == nullptr) return false;
  const Gate* gate = GateOf(const_cast<QWidget*>(window), false);
  return gate == nullptr || !gate->Has(kDisabled);
}

void OwnerGate::RegisterToolWindow(QWidget* window) {
  if (window == nullptr) return;
  auto& windows = ToolWindows();
  std::erase_if(windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
  for (const auto& w : windows) {
    if (w == window) return;
  }
  windows.emplace_back(window);
  if (g_tools_locked) GateOf(window, true)->Set(kToolLock, true);
}

void OwnerGate::LockToolWindows(bool locked) {
  g_tools_locked = locked;
  for (const QPointer<QWidget>& window : ToolWindows()) {
    if (!window) continue;
    if (Gate* gate = GateOf(window, locked)) gate->Set(kToolLock, locked);
  }
}

bool OwnerGate::ToolWindowsLocked() { return g_tools_locked; }

}  // namespace tenvik::program
