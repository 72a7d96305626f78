/*
 * Wraps a callable in an event filter parented to its target, so the filter is deleted with the
 * target and sees each event first.
 */
#include "services/windows/event_hook.h"

namespace tenvik::program {

namespace {

class EventHook : public QObject {
 public:
  EventHook(QObject* target, std::function<bool(QEvent*)> handler)
      : QObject(target), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

 private:
  std::function<bool(QEvent*)> handler_;
};

}  // namespace

void HookEvents(QObject* target, std::function<bool(QEvent*)> handler) {
  // A null target or empty handler installs nothing.
  if (target != nullptr && handler) new EventHook(target, std::move(handler));
}

}  // namespace tenvik::program
