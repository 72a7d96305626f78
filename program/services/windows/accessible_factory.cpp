#include "services/windows/accessible_factory.h"

#include <algorithm>
#include <vector>

namespace tenvik::program {

void InstallAccessibleFactoryOnce(QAccessible::InterfaceFactory factory) {
  // Windows are made on the GUI thread only.
  static std::vector<QAccessible::InterfaceFactory> installed;
  if (std::find(installed.begin(), installed.end(), factory) != installed.end()) return;
  installed.push_back(factory);
  QAccessible::installFactory(factory);
}

void RenewAccessibleIdentity(QObject* object) {
  if (object == nullptr || !QAccessible::isActive()) return;
  // Qt hands out identities in order: the next interface asked for gets a new one.
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  }
}

}  // namespace tenvik::program
