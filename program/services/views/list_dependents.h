#pragma once
// What a list view keeps up to date outside itself: the labels and status
// panels that show its count and selection count, and the controls whose
// use depends on them. Labels and panels are any object with a "text"
// property; controls any object with an "enabled" property (buttons, menu
// actions, combo boxes).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tenvik::program {

using ControlGroup = QList<QPointer<QObject>>;

// "<count> <caption>", the caption `fallback` when `caption` is empty:
// CountText(0, "", "object(s)") is "0 object(s)".
QString CountText(int count, const QString& caption, const char* fallback);

// Writes `text` into a label or panel; nothing for none.
void WriteText(QObject* target, const QString& text);

// Enables or disables each control of `group`, in the order added; a combo
// box also takes the window colour when enabled, the button-face colour
// when disabled.
void EnableGroup(const ControlGroup& group, bool enabled);

}  // namespace tenvik::program
