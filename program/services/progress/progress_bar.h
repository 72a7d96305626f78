#pragma once
// The picture box a progress bar is drawn on: a text centred on it and a
// filled box over its full height. Where the box covers the text, the text
// shows in the inverse colour, so it stays readable at every percentage.
// The progress monitor draws on the calling window's bar and on the bar of
// its own window.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace tenvik::program {

class ProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  // Empties the picture: no text, no box.
  void Clear();
  // Prints `text` centred (it replaces the text printed before).
  void Print(const QString& text);
  // Prints `text`, a blank and `percent` followed by "%".
  void PrintPercent(const QString& text, int percent);
  // A filled box from `left` to `right` (pixels, clipped to the bar).
  void FillBox(int left, int right);

  // The text printed on the bar.
  QString text() const;
  int filledLeft() const { return fill_left_; }
  int filledRight() const { return fill_right_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Asks for a repaint at most every kRepaintMs (100): a run reports every file,
  // far more often than anyone can read; the last picture always shows.
  void Repaint();

  QElapsedTimer since_paint_;
  QTimer pending_paint_;
  bool paint_asked_ = false;
  // The text is kept in parts and joined only when shown: a run changes it
  // far more often than it is painted.
  QString text_;
  int percent_ = kNoPercent;
  static constexpr int kNoPercent = -1;
  int fill_left_ = 0;
  int fill_right_ = 0;
};

}  // namespace tenvik::program
