#include "services/windows/owner_gate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusBar>
#include <vector>

#include "services/windows/focus_keeper.h"

namespace tenvik::program {

namespace {

enum Reason : unsigned { kDisabled = 1u, kToolLock = 2u, kKeptShut = 4u };

constexpr const char* kGateName = "tenvikOwnerGate";

// Attached to a window while it is shut: the reasons, the widgets it
// disabled, and the refusal of the window's close.
class Gate : public QObject {
 public:
  explicit Gate(QWidget* window) : QObject(window), window_(window), focus_(window) {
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
    focus_.Take();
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
    if (!focus_.Owed()) return;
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
  void GiveFocusBack() {
    if (reasons_ == 0) focus_.GiveBack();  // shut again: given back when it opens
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
  FocusKeeper focus_;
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
