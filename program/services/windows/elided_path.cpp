/*
 * Shortens paths to fit a pixel width, keeping the file name whole and cutting the folder in the
 * middle. PathLabel runs its whole text through ElidedPath each time it paints, and shows the
 * whole text as its tip. ShowPathInTitle attaches one PathTitle object to a group box, found again
 * later by its object name. That object works the title out again on each resize, font or style
 * change, and answers tips over the title.
 */
#include "services/windows/elided_path.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolTip>

namespace tenvik::program {

namespace {

bool Fits(const QString& text, const QFontMetrics& metrics, int width) {
  return metrics.horizontalAdvance(text) <= width;
}

// The blanks around a title, and what the style leaves for its text.
const QString kBlank = QStringLiteral(" ");
constexpr int kTitleIndent = 8;

int TitleRoom(const QGroupBox* frame) {
  const QFontMetrics metrics = frame->fontMetrics();
  // The frame's width less the indent on both sides and the two blanks around the title: a
  // 300-pixel frame with 4-pixel blanks leaves 300 - 16 - 8 = 276.
  return frame->width() - 2 * kTitleIndent - metrics.horizontalAdvance(kBlank + kBlank);
}

const QString kPathTitleName = QStringLiteral("pathTitle");

// Keeps a frame's title the shortened form of its path; answers the tool
// tip over the title.
class PathTitle : public QObject {
 public:
  explicit PathTitle(QGroupBox* frame) : QObject(frame), frame_(frame) {
    setObjectName(kPathTitleName);
    frame->installEventFilter(this);
  }

  void SetPath(const QString& path) {
    path_ = path;
    Update();
  }
  const QString& path() const { return path_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::FontChange:
      case QEvent::StyleChange: Update(); break;
      case QEvent::ToolTip: return ShowTip(static_cast<QHelpEvent*>(event));
      default: break;
    }
    return false;
  }

 private:
  void Update() {
    const QString title =
        kBlank + ElidedPath(path_, frame_->fontMetrics(), TitleRoom(frame_)) + kBlank;
    // Set only when it differs, so a resize that keeps the same shortening leaves the frame's
    // title untouched.
    if (frame_->title() != title) frame_->setTitle(title);
  }

  // The whole path over the title; elsewhere the frame's children have
  // their own tips.
  bool ShowTip(QHelpEvent* help) {
    QStyleOptionGroupBox option;
    option.initFrom(frame_);
    option.text = frame_->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    const QRect title = frame_->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, frame_);
    // With no path, or away from the title, false lets the event go on to the frame as usual.
    if (path_.isEmpty() || !title.contains(help->pos())) return false;
    QToolTip::showText(help->globalPos(), path_, frame_, title);
    return true;
  }

  QGroupBox* frame_;
  QString path_;
};

PathTitle* PathTitleOf(const QGroupBox* frame) {
  if (frame == nullptr) return nullptr;
  return dynamic_cast<PathTitle*>(
      frame->findChild<QObject*>(kPathTitleName, Qt::FindDirectChildrenOnly));
}

}  // namespace

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (Fits(path, metrics, width)) return path;
  // A folder's own name (before its closing "/") stands for the file name.
  const qsizetype name_start =
      path.lastIndexOf(QLatin1Char('/'), path.endsWith(QLatin1Char('/')) ? -2 : -1) + 1;
  const QString name = path.mid(name_start);
  const int folder_room = width - metrics.horizontalAdvance(name);
  // Needs a folder part and a name narrower than the width; otherwise the whole path is shortened
  // in the middle as one.
  if (name_start > 0 && folder_room > 0) {
    const QString folder = metrics.elidedText(path.left(name_start), Qt::ElideMiddle, folder_room);
    // Kerning may join the two a pixel wider than their parts.
    if (!folder.isEmpty() && Fits(folder + name, metrics, width)) return folder + name;
  }
  return metrics.elidedText(path, Qt::ElideMiddle, width);
}

QString PathLabel::ShownText() const {
  return ElidedPath(text(), fontMetrics(), contentsRect().width());
}

bool PathLabel::event(QEvent* event) {
  // Only when no tip of its own is set, so a tip set on the label wins.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !text().isEmpty()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(event);
}

void PathLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

void ShowPathInTitle(QGroupBox* frame, const QString& path) {
  if (frame == nullptr) return;
  PathTitle* title = PathTitleOf(frame);
  // Made once per frame and owned by it; later calls only change the path.
  if (title == nullptr) title = new PathTitle(frame);
  title->SetPath(path);
}

}  // namespace tenvik::program
