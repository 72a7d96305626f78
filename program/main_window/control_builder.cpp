/*
 * Makes each kind of control as a child of `parent`, sets what that kind needs, and then hands it
 * to Place. Place gives any widget its name, its "Tag" property, its tool tip and its geometry,
 * converting the design's twips to pixels. Each factory returns the widget it made; its parent
 * holds it, so no caller deletes it by hand. Combo is the only factory that changes the geometry
 * after Place.
 */
#include "main_window/control_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "services/layout/splitter_grip.h"
#include "services/windows/twips.h"

namespace tenvik::program {

void ControlBuilder::Place(QWidget* control, const ControlSpec& spec) {
  control->setObjectName(QString::fromLatin1(spec.name));
  control->setProperty("Tag", QString::fromLatin1(spec.tag));
  // An empty tip leaves the tool tip the widget already has, so Place keeps the tip of a widget
  // made elsewhere.
  if (!spec.tip.isEmpty()) control->setToolTip(spec.tip);
  const TwipRect& r = spec.place;
  // Edges are converted, not sizes, so neighbours stay flush at any DPI.
  const int left = TwipsToPixels(r.left);
  const int top = TwipsToPixels(r.top);
  // Width and height are the converted far edge minus the converted near edge. A control ending at
  // twip X and one starting at X then share the same pixel edge, while converting each width on
  // its own could round one pixel apart.
  control->setGeometry(left, top, TwipsToPixels(r.left + r.width) - left,
                       TwipsToPixels(r.top + r.height) - top);
}

QGroupBox* ControlBuilder::Frame(QWidget* parent, const ControlSpec& spec,
                                 const QString& caption) {
  // The captions are written padded (" Files to scan "), and trimming drops those spaces from the
  // title. An empty or all-blank caption gives a frame with no title.
  auto* frame = new QGroupBox(caption.trimmed(), parent);
  Place(frame, spec);
  return frame;
}

QFrame* ControlBuilder::Container(QWidget* parent, const ControlSpec& spec) {
  auto* container = new QFrame(parent);
  container->setFrameShape(QFrame::NoFrame);
  Place(container, spec);
  return container;
}

QWidget* ControlBuilder::Picture(QWidget* parent, const ControlSpec& spec) {
  auto* picture = new QWidget(parent);
  Place(picture, spec);
  return picture;
}

QPushButton* ControlBuilder::Button(QWidget* parent, const ControlSpec& spec,
                                    const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  // Turning off autoDefault as well keeps a focused button from taking Enter inside a QDialog.
  button->setAutoDefault(false);
  button->setDefault(false);
  Place(button, spec);
  return button;
}

QCheckBox* ControlBuilder::Check(QWidget* parent, const ControlSpec& spec, const QString& caption,
                                 bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setChecked(checked);
  Place(box, spec);
  return box;
}

QLabel* ControlBuilder::Label(QWidget* parent, const ControlSpec& spec, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  // With plain text, a caption containing '<' is shown as written rather than being taken for rich
  // text.
  label->setTextFormat(Qt::PlainText);
  Place(label, spec);
  return label;
}

QLineEdit* ControlBuilder::Text(QWidget* parent, const ControlSpec& spec, const QString& text,
                                int max_length) {
  auto* box = new QLineEdit(text, parent);
  // A zero or negative limit leaves QLineEdit's own default maximum in place.
  if (max_length > 0) box->setMaxLength(max_length);
  Place(box, spec);
  return box;
}

QPlainTextEdit* ControlBuilder::MultiText(QWidget* parent, const ControlSpec& spec) {
  auto* box = new QPlainTextEdit(parent);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab then moves the focus to the next control instead of typing a tab character.
  box->setTabChangesFocus(true);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Place(box, spec);
  return box;
}

QComboBox* ControlBuilder::Combo(QWidget* parent, const ControlSpec& spec, const QString& text) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  // The history decides the list; typing adds nothing by itself.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setEditText(text);
  combo->lineEdit()->setCursorPosition(0);  // its beginning in view
  Place(combo, spec);
  // Its height follows its font, whatever the design says.
  combo->resize(combo->width(), combo->sizeHint().height());
  return combo;
}

SplitterGrip* ControlBuilder::Grip(QWidget* parent, const ControlSpec& spec) {
  auto* grip = new SplitterGrip(SplitterGrip::kAnchor, parent);
  Place(grip, spec);
  return grip;
}

SplitterGrip* ControlBuilder::Ghost(QWidget* parent, const ControlSpec& spec) {
  auto* ghost = new SplitterGrip(SplitterGrip::kGhost, parent);
  Place(ghost, spec);
  return ghost;
}

}  // namespace tenvik::program
