/*
 * Formats the count texts and switches groups of dependent controls by Qt's generic "text" and
 * "enabled" properties, so any object type carrying them works.
 */
#include "services/views/list_dependents.h"

#include <QComboBox>
#include <QPalette>
#include <QVariant>

#include "services/windows/system_colours.h"

namespace tenvik::program {

QString CountText(int count, const QString& caption, const char* fallback) {
  return QString::number(count) + QLatin1Char(' ') +
         (caption.isEmpty() ? QString::fromLatin1(fallback) : caption);
}

void WriteText(QObject* target, const QString& text) {
  if (target != nullptr) target->setProperty("text", text);
}

void EnableGroup(const ControlGroup& group, bool enabled) {
  for (const QPointer<QObject>& control : group) {
    // The group holds QPointers, so a control deleted since it was added reads as null and is
    // skipped.
    if (control == nullptr) continue;
    control->setProperty("enabled", enabled);
    // Only a combo box gets its Base palette colour changed.
    if (auto* combo = qobject_cast<QComboBox*>(control.data())) {
      QPalette palette = combo->palette();
      palette.setColor(QPalette::Base, SysColor(enabled ? kSysWindow : kSysButtonFace));
      combo->setPalette(palette);
    }
  }
}

}  // namespace tenvik::program
