#pragma once
// A screen reader's walk over a window: every node of its accessible tree
// asked what a reader asks as it presents it (name, description, value,
// role, state, place, text, actions), every table's and list's cells and
// headers by row and column as well as by child, each child's index in its
// parent, every combo box's items (its list is its child) - through Qt's
// QAccessible interfaces, as the accessibility bus asks them for Orca.
//
// ReaderWarnings records, while it lives, what Qt warns of an accessible
// index or interface it could not answer for (a reader's question that
// reached a cell, a row or an object that is no longer there): a walk
// and a close after it must leave none.
#include <QStringList>

class QWidget;

namespace tenvik::testing {

// Asks every node under `window`; answers how many nodes were asked.
int AskEveryNode(QWidget* window);

class ReaderWarnings {
 public:
  ReaderWarnings();
  ~ReaderWarnings();
  ReaderWarnings(const ReaderWarnings&) = delete;
  ReaderWarnings& operator=(const ReaderWarnings&) = delete;

  // The warnings recorded so far, each as Qt wrote it.
  QStringList Heard() const;
};

}  // namespace tenvik::testing
