/*
 * Builds the review windows' controls from design data. Each Make function creates a Qt widget
 * under its parent, and PlaceControl then names it, converts its twip rectangle to pixels, stores
 * the tag text as the dynamic property "Tag" and applies the shared 7.5 pt Arial font. Frames use
 * a local QGroupBox subclass that paints its own etched border and caption. The status bar helpers
 * make a bar with one stretching label and pin it to the bottom edge; PlaceStatusBar sets a fixed
 * geometry from the window's current size, so a resized window needs it called again.
 */
#include "review/form_controls.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

#include "services/windows/twips.h"

namespace tenvik::program {

namespace {

// A frame drawn as the designs show it: an etched line around the frame
// with the caption standing on its top line, so the controls placed just
// below the caption lie inside.
class FrameBox : public QGroupBox {
 public:
  FrameBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // With a caption, the border's top edge drops by half the font height so it runs through the
    // middle of the caption text; with no caption it starts at the very top.
    const int top = title().isEmpty() ? 0 : metrics.height() / 2;
    // Trimming 2 pixels off the right and bottom leaves room for the light copy drawn one pixel
    // lower and to the right, so both lines stay inside the widget.
    const QRect line = rect().adjusted(0, top, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(line);
    // The dark line and a light copy offset by (1, 1) together give the etched look.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(line.translated(1, 1));
    if (title().isEmpty()) return;
    // The caption box starts 6 pixels in and is 2 pixels wider than the text; for a 40-pixel
    // caption it spans x 6 to 48.
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 2, metrics.height());
    // Filling with the window background blanks the border under the text before the caption is
    // drawn on it.
    painter.fillRect(caption, palette().window());
    // A disabled frame draws its caption in the disabled colour group.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, title());
  }
};

}  // namespace

QFont ReviewFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(7.5);
  return font;
}

QRect ToPixels(const TwipRect& twips) {
  return QRect(TwipsToPixels(twips.left), TwipsToPixels(twips.top), TwipsToPixels(twips.width),
               TwipsToPixels(twips.height));
}

// Returns the same pointer, so a new widget can be created and placed in one expression, as
// MakePicture does.
QWidget* PlaceControl(QWidget* control, const char* name, const TwipRect& twips, const char* tag) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(ToPixels(twips));
  control->setProperty("Tag", QString::fromLatin1(tag));
  control->setFont(ReviewFont());
  return control;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, const TwipRect& twips,
                     const char* tag) {
  auto* frame = new FrameBox(QString::fromLatin1(caption), parent);
  PlaceControl(frame, name, twips, tag);
  return frame;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, const TwipRect& twips,
                  const char* tag, Qt::Alignment alignment) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setAlignment(alignment);
  PlaceControl(label, name, twips, tag);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const char* tool_tip, const TwipRect& twips, const char* tag) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  // Both flags are off so that pressing Enter never triggers this button.
  button->setAutoDefault(false);
  button->setDefault(false);
  // A null tool tip leaves the button with none.
  if (tool_tip != nullptr) button->setToolTip(QString::fromLatin1(tool_tip));
  PlaceControl(button, name, twips, tag);
  return button;
}

QWidget* MakePicture(QWidget* parent, const char* name, const TwipRect& twips, const char* tag) {
  return PlaceControl(new QWidget(parent), name, twips, tag);
}

QStatusBar* MakeStatusBar(QWidget* window, QLabel** text_panel) {
  auto* bar = new QStatusBar(window);
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(false);
  bar->setFont(ReviewFont());
  auto* panel = new QLabel(bar);
  panel->setObjectName(QStringLiteral("TEXT"));
  panel->setFont(ReviewFont());
  // Stretch 1 lets the one label take the whole width of the bar.
  bar->addWidget(panel, 1);
  // text_panel may be null; the label is then reachable only through the bar.
  if (text_panel != nullptr) *text_panel = panel;
  PlaceStatusBar(bar, window);
  return bar;
}

void PlaceStatusBar(QStatusBar* bar, const QWidget* window) {
  // The bar is 300 twips high, which is 20 pixels at 96 pixels per inch, and it spans the window's
  // full width at its bottom.
  const int height = TwipsToPixels(300);
  bar->setGeometry(0, window->height() - height, window->width(), height);
}

}  // namespace tenvik::program
