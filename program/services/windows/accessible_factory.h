#pragma once
// The program's own accessibility interfaces: each factory is installed
// once for the application, however many windows ask for it, since Qt asks
// every installed factory for every object in turn.
#include <QAccessible>

namespace tenvik::program {

void InstallAccessibleFactoryOnce(QAccessible::InterfaceFactory factory);

// Gives `object` a new accessibility interface, under a new identity: a
// reader that keeps what it was told takes it for another object and tells
// it as new (a window shown again for another file, a control whose reading
// changed while it kept the focus).
void RenewAccessibleIdentity(QObject* object);

}  // namespace tenvik::program
