#pragma once
// One character of the character table as the keyboard and a screen reader
// reach it: a label that takes the focus (the arrow keys move it over the
// table; Tab reaches only the character last left, so the table is one
// stop), shows a focus mark, and reads as a button named by the character
// that a press puts in, as a click does.
#include <QLabel>
#include <functional>

namespace tenvik::program {

class CharacterCell : public QLabel {
  Q_OBJECT

 public:
  // `press` runs for Enter, Space and a reader's press.
  CharacterCell(const QString& text, QWidget* parent, std::function<void()> press);

  // The one character Tab stops at; the others take the focus by arrow
  // keys and clicks alone.
  void SetTabStop(bool stop);
  void Press() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> press_;
};

}  // namespace tenvik::program
