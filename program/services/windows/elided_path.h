#pragma once
// Paths too long for their place are shortened in the middle, never cut at
// the end: the file name stays whole while it fits, the folder gives way
// ("/home/user/pro…/reports/2024/summary.txt"), and the whole path shows
// under the pointer. The file lists (Qt::ElideMiddle cells), the file
// statistics, the progress window and the match viewer's frame share it.
#include <QLabel>
#include <QString>

class QFontMetrics;
class QGroupBox;

namespace tenvik::program {

// `path` as it fits `width` pixels in `metrics`: whole when it fits; else
// its folder shortened in the middle before the whole file name; a name
// too wide itself is shortened in the middle with its folder.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

// A one-line label that shows its text (a path) shortened by ElidedPath
// to its width; text() keeps it whole, and so does the tool tip, unless
// the label has one of its own.
class PathLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
  // What the label shows now.
  QString ShownText() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// Shows `path` as the title of `frame` (between blanks), shortened by
// ElidedPath to the frame's width whenever it changes; the whole path
// shows under the pointer over the title.
void ShowPathInTitle(QGroupBox* frame, const QString& path);

}  // namespace tenvik::program
