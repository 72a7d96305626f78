#include "services/windows/names_told.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

QString NameOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

}  // namespace

void RenameTold(QWidget* window, const std::function<void()>& rename) {
  if (window == nullptr || !QAccessible::isActive()) {
    rename();
    return;
  }
  std::vector<std::pair<QPointer<QWidget>, QString>> names;
  names.emplace_back(window, NameOf(window));
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isWindow()) names.emplace_back(control, NameOf(control));
  }
  rename();
  for (const auto& [widget, before] : names) {
    if (widget.isNull() || NameOf(widget) == before) continue;
    QAccessibleEvent renamed(widget.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  if (window->isVisible() || names.front().second == NameOf(window)) return;
  // Its controls too: a reader that keeps each control's window would tell
  // the last one's, without a name, as the window of the focus.
  for (const auto& [widget, before] : names) {
    if (!widget.isNull()) RenewAccessibleIdentity(widget.data());
  }
}

}  // namespace tenvik::program
