#pragma once
// A splitter bar dragged by a user as far as it goes: the left button
// pressed on its grip, the pointer carried past the window's edge, then
// released. The grip is held by its trailing edge (its right or lower edge
// when it goes left or up, its left or upper edge the other way), where the
// bar ends up furthest: the margins hold the pointer, not the grip.
class QWidget;

namespace tenvik::testing {

enum class BarEnd {
  kStart,  // the left or top edge of its container
  kEnd,    // the right or bottom edge
};

// `grip` moves sideways when `sideways`, else up and down.
void DragBarToItsLimit(QWidget* window, QWidget* grip, bool sideways, BarEnd end);

}  // namespace tenvik::testing
