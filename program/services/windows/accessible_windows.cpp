#include "services/windows/accessible_windows.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

// The factory is asked with each class name of the object's hierarchy, the
// most derived first: it answers for that first name only, and only for a
// top-level widget no Qt window class stands behind.
QAccessibleInterface* PlainWindowInterface(const QString& class_name, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (class_name != QLatin1String(object->metaObject()->className())) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (!widget->isWindow() || widget->inherits("QDialog") || widget->inherits("QMainWindow") ||
      widget->inherits("QMenu")) {
    return nullptr;
  }
  // Qt's own classes keep Qt's interfaces; the program's windows are in
  // its namespace.
  if (!class_name.startsWith(QLatin1String("tenvik::"))) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void ExposePlainWindowsAsWindows() {
  InstallAccessibleFactoryOnce(PlainWindowInterface);
}

}  // namespace tenvik::program
