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

  // Text: read only, no selection of its own, the caret at the start.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = Text();
    start = std::clamp(start, 0, int(all.size()));
    end = std::clamp(end, start, int(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return int(Text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  QString Text() const {
    return static_cast<MatchViewWidget*>(widget())->surface().paintedLines().join(QLatin1Char('\n'));
  }
};

QAccessibleInterface* ViewInterface(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(MatchViewWidget::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<MatchViewWidget*>(object);
  return view != nullptr ? new MatchViewText(view) : nullptr;
}

}  // namespace

void ExposeMatchViewText() {
  InstallAccessibleFactoryOnce(ViewInterface);
}

void AnnounceMatchViewText(MatchViewWidget* view) {
  if (view == nullptr || !QAccessible::isActive()) return;
  QAccessibleEvent changed(view, QAccessible::VisibleDataChanged);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace tenvik::program
