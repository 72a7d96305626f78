/*
 * Records where named controls stand, compares two such records, and drives a window through lists
 * of sizes. PlacesOf walks the widget tree and keys each named control by the slash-joined names
 * of its named ancestors. StepsBetween and GrowAtOnceShrinkSlowly build size lists, which WalkPath
 * feeds to ResizeNow one size at a time.
 */
#include "support/resize_paths.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace tenvik::testing {

namespace {

// Names beginning with "qt_" are skipped, because Qt gives that prefix to its own internal
// children.
bool Named(const QWidget* widget) {
  const QString name = widget->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// An unnamed widget adds no path segment, but its children are still searched. For example, window
// > "Panel" > unnamed frame > "Ok" yields the keys "Panel" and "Panel/Ok". Child windows are
// skipped together with everything under them.
void Collect(const QWidget* container, const QString& prefix, ControlPlaces& places) {
  for (const QWidget* child : container->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    QString next = prefix;
    if (Named(child)) {
      next = prefix + child->objectName();
      places.insert(next, child->geometry());
      next += QLatin1Char('/');
    }
    Collect(child, next, places);
  }
}

QString Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

int StepTowards(int from, int to, int step) {
  return from < to ? std::min(from + step, to) : std::max(from - step, to);
}

}  // namespace

ControlPlaces PlacesOf(const QWidget* window) {
  ControlPlaces places;
  if (window != nullptr) Collect(window, QString(), places);
  return places;
}

// Only keys of `expected` are checked, so a control found only in `reached` produces no line.
QStringList PlaceDifferences(const ControlPlaces& reached, const ControlPlaces& expected) {
  QStringList lines;
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    const QRect place = reached.value(it.key());
    if (!reached.contains(it.key())) {
      lines << it.key() + QStringLiteral(" is missing");
    } else if (place != it.value()) {
      lines << QStringLiteral("%1 at %2, not %3").arg(it.key(), Text(place), Text(it.value()));
    }
  }
  return lines;
}

bool ResizeNow(QWidget* window, QSize size) {
  window->resize(size);
  // A shown window takes its new size from the window system, a little later.
  const bool taken = QTest::qWaitFor([&] { return window->size() == size; }, 2000);
  // Queued events run even when the wait timed out, so a later size starts from a settled window.
  QCoreApplication::processEvents();
  return taken;
}

// For example, 10x10 to 13x9 with step 2 gives 12x9 and then 13x9, because each dimension moves by
// at most `step` and stops at its target. Equal sizes give an empty list. The step must be
// positive, or the loop never reaches `to`.
QList<QSize> StepsBetween(QSize from, QSize to, int step) {
  QList<QSize> sizes;
  QSize at = from;
  while (at != to) {
    at = QSize(StepTowards(at.width(), to.width(), step), StepTowards(at.height(), to.height(), step));
    sizes << at;
  }
  return sizes;
}

// Each round adds `to`, then single-pixel steps back that end at `from`. `from` itself is never
// listed first.
QList<QSize> GrowAtOnceShrinkSlowly(QSize from, QSize to, int rounds) {
  QList<QSize> sizes;
  for (int round = 0; round < rounds; ++round) sizes << to << StepsBetween(to, from);
  return sizes;
}

// Stops at the first refused size, so later sizes are not tried.
bool WalkPath(QWidget* window, const QList<QSize>& path, QString* failure) {
  for (const QSize& size : path) {
    if (!ResizeNow(window, size)) {
      if (failure != nullptr) {
        *failure = QStringLiteral("the window refused %1x%2 (it is %3x%4)")
                       .arg(size.width()).arg(size.height())
                       .arg(window->width()).arg(window->height());
      }
      return false;
    }
  }
  return true;
}

}  // namespace tenvik::testing
