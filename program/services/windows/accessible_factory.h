#pragma once
// The program's own accessibility interfaces: each factory is installed
// once for the application, however many windows ask for it, since Qt asks
// every installed factory for every object in turn.
#include <QAccessible>

namespace tenvik::program {

void InstallAccessibleFactoryOnce(QAccessible::InterfaceFactory factory);

}  // namespace tenvik::program
