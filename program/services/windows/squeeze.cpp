/*
 * Keeps a window's own squeeze rule as a named child object, so the rule lives and dies with its
 * window and is found again by name. LeastSqueezedSize asks that rule for its least size, or else
 * takes the larger of the window's minimum size and its layout's hint. Squeeze clamps the asked
 * size between that least size and the present size, then hands the result to the rule or resizes
 * the window directly. AllowSqueeze replaces any earlier rule.
 */
#include "services/windows/squeeze.h"

#include <QLayout>
#include <QWidget>

namespace tenvik::program {

namespace {

const char kRuleName[] = "tenvik_squeeze_rule";

// The window's own least size and way to get there, kept with the window.
class SqueezeRule : public QObject {
 public:
  SqueezeRule(QWidget* window, std::function<QSize()> least, std::function<void(QSize)> squeeze)
      : QObject(window), least_(std::move(least)), squeeze_(std::move(squeeze)) {
    setObjectName(QLatin1String(kRuleName));
  }
  QSize Least() const { return least_(); }
  void To(QSize size) const { squeeze_(size); }

 private:
  std::function<QSize()> least_;
  std::function<void(QSize)> squeeze_;
};

const SqueezeRule* RuleOf(const QWidget* window) {
  return dynamic_cast<const SqueezeRule*>(
      window->findChild<QObject*>(QLatin1String(kRuleName), Qt::FindDirectChildrenOnly));
}

}  // namespace

void AllowSqueeze(QWidget* window, std::function<QSize()> least,
                  std::function<void(QSize)> squeeze) {
  if (window == nullptr) return;
  // Deleting the earlier rule first keeps one rule per window, so the lookup by name cannot find a
  // stale one.
  delete RuleOf(window);
  new SqueezeRule(window, std::move(least), std::move(squeeze));
}

QSize LeastSqueezedSize(const QWidget* window) {
  if (window == nullptr) return {};
  // The least size never exceeds the size now: a rule least of 400x300 on a 350x500 window gives
  // 350x300.
  if (const SqueezeRule* rule = RuleOf(window)) return rule->Least().boundedTo(window->size());
  // What its layout and its own least size allow.
  QSize least = window->minimumSize();
  if (window->layout() != nullptr) least = least.expandedTo(window->minimumSizeHint());
  return least.boundedTo(window->size());
}

void Squeeze(QWidget* window, QSize size) {
  if (window == nullptr) return;
  // Asking 100x100 of a 300x400 window whose least is 200x150 gives 200x150.
  const QSize squeezed = size.expandedTo(LeastSqueezedSize(window)).boundedTo(window->size());
  // A fixed-size window clamps to its own size and stops here.
  if (squeezed == window->size()) return;
  if (const SqueezeRule* rule = RuleOf(window)) {
    rule->To(squeezed);
  } else {
    window->resize(squeezed);
  }
}

}  // namespace tenvik::program
