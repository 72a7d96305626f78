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

}  // namespace tenvik::program
