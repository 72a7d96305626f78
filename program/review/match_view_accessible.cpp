/*
 * Gives the engine-painted match view a read-only accessible text for screen readers. A factory,
 * installed once by ExposeMatchViewText, builds a MatchViewText for each MatchViewWidget a reader
 * asks about. That object reads the lines of the last painted frame from the widget's surface,
 * joined by newlines, and reports the match under review as its one selection.
 * AnnounceMatchViewText reports changed lines, and AnnounceCurrentMatch queues the selection event
 * so that it comes after the paint's own change event.
 */
#include "review/match_view_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>

#include "review/match_view_widget.h"
#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

class MatchViewText : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MatchViewText(MatchViewWidget* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Readers reach the text through this object; every other interface type falls back to the
    // widget's.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Text();
    return QAccessibleWidget::text(t);
  }

  // Text: read only; the match under review is its selection, the caret
  // at its start (at the text's start when it is not on the page).
  void selection(int index, int* start, int* end) const override {
    // A negative first means the match is off the page, which gives a 0..0 selection and a count
    // of 0; a match at 12..17 gives selection 12..17 and the caret at 12.
    const auto [first, last] = Surface().currentMatch();
    const bool shown = index == 0 && first >= 0;
    *start = shown ? first : 0;
    *end = shown ? last : 0;
  }
  int selectionCount() const override { return Surface().currentMatch().first >= 0 ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return std::max(0, Surface().currentMatch().first); }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = Text();
    // For a 10-character text, a request for 8..40 clamps end to 10 and returns 2 characters; an
    // end before start yields an empty string.
    start = std::clamp(start, 0, int(all.size()));
    end = std::clamp(end, start, int(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return int(Text().size()); }
  // The view has no character geometry, so readers cannot map points or rectangles to offsets.
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  // The cast holds because ViewInterface builds this only for a MatchViewWidget.
  const QtViewSurface& Surface() const { return static_cast<MatchViewWidget*>(widget())->surface(); }
  QString Text() const { return Surface().paintedLines().join(QLatin1Char('\n')); }
};

QAccessibleInterface* ViewInterface(const QString& class_name, QObject* object) {
  // The exact class name must match, so subclasses get no interface from this factory.
  if (class_name != QLatin1String(MatchViewWidget::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<MatchViewWidget*>(object);
  return view != nullptr ? new MatchViewText(view) : nullptr;
}

}  // namespace

void ExposeMatchViewText() {
  InstallAccessibleFactoryOnce(ViewInterface);
}

void AnnounceMatchViewText(MatchViewWidget* view) {
  // Without an active accessibility client, no event is built.
  if (view == nullptr || !QAccessible::isActive()) return;
  QAccessibleEvent changed(view, QAccessible::VisibleDataChanged);
  QAccessible::updateAccessibility(&changed);
}

void AnnounceCurrentMatch(QWidget* view) {
  if (view == nullptr || !QAccessible::isActive()) return;
  // After the frame: the lines it painted are told first.
  QMetaObject::invokeMethod(
      view,
      [view] {
        // The call is queued with the view as its context, so it is dropped if the view is
        // destroyed first.
        auto* widget = qobject_cast<MatchViewWidget*>(view);
        if (widget == nullptr) return;
        const auto [start, end] = widget->surface().currentMatch();
        // Off-page values are clamped to 0, so the event agrees with selection() and
        // cursorPosition().
        QAccessibleTextSelectionEvent selection(view, std::max(0, start), std::max(0, end));
        selection.setCursorPosition(std::max(0, start));
        QAccessible::updateAccessibility(&selection);
      },
      Qt::QueuedConnection);
}

}  // namespace tenvik::program
