/*
 * Reports what a keyboard user and a screen reader would meet wrong in a window, as one line per
 * problem. Problems runs four steps in order. CheckWindow asks QAccessible for the window's role
 * and name. TabStops lists the controls Tab should reach. CheckNames checks each stop's accessible
 * name. CheckTabWalk then presses Tab for real from the first stop of the focus chain, and checks
 * that every stop is reached, in reading order, and that Shift+Tab retraces the walk. The walk
 * moves the application's focus, with events processed after every key, so it must run last.
 */
#include "support/access_check.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace tenvik::testing {

namespace {

// Names a widget in a problem line by its object name, or else by its class name; "nothing" covers
// a focus lost after Shift+Tab.
QString Describe(const QWidget* widget) {
  if (widget == nullptr) return QStringLiteral("nothing");
  const QString name = widget->objectName();
  return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// The child of `ancestor` that holds `widget` (or is it).
const QWidget* ChildHolding(const QWidget* ancestor, const QWidget* widget) {
  while (widget != nullptr && widget->parentWidget() != ancestor) widget = widget->parentWidget();
  // Null when `ancestor` is not above `widget`; ReadsBefore passes a container that holds both
  // controls, so it always finds a child.
  return widget;
}

// True when `outer` is `inner` itself or any ancestor of it.
bool HoldsOrIs(const QWidget* outer, const QWidget* inner) {
  for (; inner != nullptr; inner = inner->parentWidget()) {
    if (inner == outer) return true;
  }
  return false;
}

// Reading order, panel by panel: of two controls, compare the two panels
// (or controls) side by side in their nearest common container: one that
// lies wholly above the other comes first; of two that share a row, the
// left one.
bool ReadsBefore(const QWidget* a, const QWidget* b) {
  if (a == b) return false;
  // A container reads before anything inside it.
  if (HoldsOrIs(a, b)) return true;
  if (HoldsOrIs(b, a)) return false;
  const QWidget* common = a->parentWidget();
  while (common != nullptr && !HoldsOrIs(common, b)) common = common->parentWidget();
  // No shared ancestor: the two are in separate trees, and neither reads first.
  if (common == nullptr) return false;
  const QRect first = ChildHolding(common, a)->geometry();
  const QRect second = ChildHolding(common, b)->geometry();
  // Vertical overlap in pixels; QRect's bottom is top + height - 1. Tops 0 and 10 with bottoms 19
  // and 29 give 19 - 10 = 9, a shared row, so left decides. If the second starts at 19, the
  // overlap is 0, so the two count as stacked and top decides.
  const int shared_height = std::min(first.bottom(), second.bottom()) - std::max(first.top(), second.top());
  if (shared_height > 0) return first.left() < second.left();
  return first.top() < second.top();
}

// Where Tab starts in the window: the first tab stop of its focus chain.
QWidget* FirstInChain(QWidget* window, const QList<QWidget*>& stops) {
  // Follows the focus chain once round, stopping on coming back to the window itself; null when no
  // stop is in the chain.
  for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain()) {
    if (stops.contains(w)) return w;
  }
  return nullptr;
}

void CheckWindow(QWidget* window, QStringList& problems) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
  if (iface == nullptr) {
    problems << QStringLiteral("the window is not exposed at all");
    return;
  }
  // Any other role is printed as its enum's number.
  if (iface->role() != QAccessible::Window && iface->role() != QAccessible::Dialog) {
    problems << QStringLiteral("the window is exposed as role %1, not as a window or dialog")
                    .arg(int(iface->role()));
  }
  if (iface->text(QAccessible::Name).isEmpty()) problems << QStringLiteral("the window has no name");
}

// The caption of the frame a control stands in, which a reader says as the
// focus enters it.
QString FrameOf(const QWidget* control) {
  // Stops below the window, so a caption outside it is never used; an untitled group box is passed
  // over in favour of a titled one further out.
  for (const QWidget* outer = control->parentWidget(); outer != nullptr && !outer->isWindow();
       outer = outer->parentWidget()) {
    if (auto* frame = qobject_cast<const QGroupBox*>(outer); frame != nullptr && !frame->title().trimmed().isEmpty()) {
      return frame->title().trimmed();
    }
  }
  return {};
}

// Names are keyed by frame caption and name, so "Files|Deselect All" and "Folders|Deselect All" do
// not clash. The first control to hold a key keeps it, and each later one is reported against it.
void CheckNames(const QList<QWidget*>& stops, QStringList& problems) {
  QHash<QString, QWidget*> named;
  for (QWidget* control : stops) {
    const QString name = AccessibleName(control);
    const QString heard = FrameOf(control) + QLatin1Char('|') + name;
    // A name needs at least one letter or digit; "..." and ">>" have none.
    const bool says_something =
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
    if (name.isEmpty()) {
      problems << QStringLiteral("%1 has no accessible name").arg(Describe(control));
    } else if (!says_something) {
      problems << QStringLiteral("%1 is named \"%2\", marks that say nothing of what it does")
                      .arg(Describe(control), name);
    } else if (QWidget* other = named.value(heard)) {
      problems << QStringLiteral("%1 and %2 are both named \"%3\"").arg(Describe(other), Describe(control), name);
    } else {
      named.insert(heard, control);
    }
  }
}

// A radio button Tab passes by: not ticked while another of its group is.
bool TabPassesBy(const QWidget* widget) {
  // Only an auto-exclusive radio button is passed by, and only while a ticked auto-exclusive
  // sibling under the same parent exists; with none ticked, every button stays a stop.
  auto* radio = qobject_cast<const QRadioButton*>(widget);
  if (radio == nullptr || radio->isChecked() || !radio->autoExclusive()) return false;
  for (const QRadioButton* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    if (other->isChecked() && other->autoExclusive()) return true;
  }
  return false;
}

// Walks forward from the first stop, recording each focus in `walk`, then checks the stops against
// it, then its order, then Shift+Tab over it.
void CheckTabWalk(QWidget* window, const QList<QWidget*>& stops, bool reading_order, QStringList& problems) {
  QWidget* start = FirstInChain(window, stops);
  if (start == nullptr) return;
  // Processing events lets the focus change land before the focus widget is read; the walk starts
  // from whatever widget actually took the focus.
  start->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  QList<QWidget*> walk{QApplication::focusWidget()};
  // A cap on presses, so a walk that neither repeats nor returns still ends: 5 stops allow 12
  // presses.
  const int most = 2 * static_cast<int>(stops.size()) + 2;
  for (int press = 0; press < most; ++press) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) break;
    QTest::keyClick(focus, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QWidget* next = QApplication::focusWidget();
    // Back at the start means the round is complete; no focus, or focus in another window, means
    // Tab has left the window.
    if (next == walk.first() || next == nullptr || next->window() != window) break;
    // A repeat other than the start is a loop that shuts the start out.
    if (walk.contains(next)) {
      problems << QStringLiteral("Tab goes round from %1 to %2 and never back to %3")
                      .arg(Describe(walk.last()), Describe(next), Describe(walk.first()));
      break;
    }
    walk << next;
  }
  for (QWidget* control : stops) {
    if (!walk.contains(control)) problems << QStringLiteral("Tab never reaches %1").arg(Describe(control));
  }
  // Each step is compared with the step before it, and only when reading order is asked for.
  for (int i = 1; reading_order && i < walk.size(); ++i) {
    if (ReadsBefore(walk[i], walk[i - 1])) {
      problems << QStringLiteral("Tab goes back up from %1 to %2").arg(Describe(walk[i - 1]), Describe(walk[i]));
    }
  }
  // Shift+Tab goes back the same way, control by control.
  for (int i = static_cast<int>(walk.size()) - 1; i > 0; --i) {
    // Each pair is set up afresh, so one wrong step does not throw off the checks after it.
    walk[i]->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(walk[i], Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != walk[i - 1]) {
      problems << QStringLiteral("Shift+Tab goes from %1 to %2, not back to %3")
                      .arg(Describe(walk[i]), Describe(QApplication::focusWidget()), Describe(walk[i - 1]));
    }
  }
}

}  // namespace

// Empty when Qt has no accessible interface for the widget.
QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

// Searches recursively but leaves out child windows and their contents. A stop needs the TabFocus
// bit of its policy, which StrongFocus and WheelFocus include too. The list comes in findChildren
// order, not Tab order.
QList<QWidget*> TabStops(QWidget* window) {
  QList<QWidget*> stops;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != window) continue;
    if (!w->isVisible() || !w->isEnabled() || w->focusProxy() != nullptr || TabPassesBy(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) stops << w;
  }
  return stops;
}

namespace {

// A null window yields no problems. The stops are gathered once, before the walk changes the
// focus.
QStringList Problems(QWidget* window, bool reading_order) {
  QStringList problems;
  if (window == nullptr) return problems;
  CheckWindow(window, problems);
  const QList<QWidget*> stops = TabStops(window);
  CheckNames(stops, problems);
  CheckTabWalk(window, stops, reading_order, problems);
  return problems;
}

}  // namespace

// Demands top-to-bottom, left-to-right Tab order.
QStringList AccessProblems(QWidget* window) { return Problems(window, true); }

// Skips only the reading-order check; reach, loops and Shift+Tab are still checked.
QStringList AccessProblemsInDesignedOrder(QWidget* window) { return Problems(window, false); }

}  // namespace tenvik::testing
