#pragma once
// The picture boxes a splitter bar works on: the grip the user presses
// (the anchor, a raised handle with a row of dots) and the ghost line that
// follows the pointer while it drags (a dark line across the container).
#include <QFrame>

namespace tenvik::program {

class SplitterGrip : public QFrame {
  Q_OBJECT

 public:
  enum Role { kAnchor, kGhost };
  SplitterGrip(Role role, QWidget* parent = nullptr);
  Role role() const { return role_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Role role_;
};

}  // namespace tenvik::program
