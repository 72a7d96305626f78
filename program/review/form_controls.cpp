#include "review/form_controls.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStatusBar>

#include "services/windows/twips.h"

namespace tenvik::program {

QFont ReviewFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(7.5);
  return font;
}

QRect ToPixels(const TwipRect& twips) {
  return QRect(TwipsToPixels(twips.left), TwipsToPixels(twips.top), TwipsToPixels(twips.width),
               TwipsToPixels(twips.height));
}

QWidget* PlaceControl(QWidget* control, const char* name, const TwipRect& twips, const char* tag) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(ToPixels(twips));
  control->setProperty("Tag", QString::fromLatin1(tag));
  control->setFont(ReviewFont());
  return control;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, const TwipRect& twips,
                     const char* tag) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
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
  button->setAutoDefault(false);
  button->setDefault(false);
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
  bar->addWidget(panel, 1);
  if (text_panel != nullptr) *text_panel = panel;
  PlaceStatusBar(bar, window);
  return bar;
}

void PlaceStatusBar(QStatusBar* bar, const QWidget* window) {
  const int height = TwipsToPixels(300);
  bar->setGeometry(0, window->height() - height, window->width(), height);
}

}  // namespace tenvik::program
