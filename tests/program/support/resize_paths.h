#pragma once
// Paths of window resizes, and the layouts they reach. A window laid out by
// the proportional resizer must look the same at one size however it got
// there; these helpers walk a path one resize event at a time and compare
// where the named controls stand with the places reached in one step.
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QStringList>

class QWidget;

namespace tenvik::testing {

// Every named control of the window (its name prefixed by the names of the
// controls around it), with its geometry in its parent.
using ControlPlaces = QMap<QString, QRect>;
ControlPlaces PlacesOf(const QWidget* window);

// One line per control that stands elsewhere than expected.
QStringList PlaceDifferences(const ControlPlaces& reached, const ControlPlaces& expected);

// Resizes `window` and lets its resize handler run before returning; false
// when the window did not take the size.
bool ResizeNow(QWidget* window, QSize size);

// The sizes met on the way from `from` to `to`, `step` pixels at a time in
// each direction, ending with `to`.
QList<QSize> StepsBetween(QSize from, QSize to, int step = 1);

// `rounds` times: to `to` in one step, then back to `from` 1 pixel at a time.
QList<QSize> GrowAtOnceShrinkSlowly(QSize from, QSize to, int rounds);

// Walks `window` through `path`, one resize event per size; false, with
// the size that was refused in `failure`, when a size is not taken.
bool WalkPath(QWidget* window, const QList<QSize>& path, QString* failure = nullptr);

}  // namespace tenvik::testing
