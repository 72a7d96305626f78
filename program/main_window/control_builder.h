#pragma once
// Builds a window's controls the way the window is designed: each control
// gets its name (objectName), caption, tool tip, geometry in twips and the
// resize factors of its "Tag" property. Buttons are never default buttons,
// so Enter does only what a window's description says.
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tenvik::program {

class SplitterGrip;

// A control's place in its container, in twips.
struct TwipRect {
  int left;
  int top;
  int width;
  int height;
};

// What every control takes besides its kind.
struct ControlSpec {
  const char* name;
  TwipRect place;
  const char* tag = "";  // resize factors "left,top,width,height"
  QString tip = {};      // tool tip
};

class ControlBuilder {
 public:
  // A frame with a caption (" Files to scan "); an empty caption draws the
  // frame without one.
  QGroupBox* Frame(QWidget* parent, const ControlSpec& spec, const QString& caption);
  // A container without a frame of its own, holding other controls.
  QFrame* Container(QWidget* parent, const ControlSpec& spec);
  // A picture box: a plain area (a list's host).
  QWidget* Picture(QWidget* parent, const ControlSpec& spec);
  QPushButton* Button(QWidget* parent, const ControlSpec& spec, const QString& caption);
  QCheckBox* Check(QWidget* parent, const ControlSpec& spec, const QString& caption,
                   bool checked = false);
  QLabel* Label(QWidget* parent, const ControlSpec& spec, const QString& caption);
  // A one-line text box; `max_length` 0 for no limit.
  QLineEdit* Text(QWidget* parent, const ControlSpec& spec, const QString& text = {},
                  int max_length = 0);
  // A multi-line text box with both scroll bars and no wrapping.
  QPlainTextEdit* MultiText(QWidget* parent, const ControlSpec& spec);
  // A combo box the user types into, showing `text`.
  QComboBox* Combo(QWidget* parent, const ControlSpec& spec, const QString& text);

  // A splitter bar's grip (the anchor the user presses) or its ghost line.
  SplitterGrip* Grip(QWidget* parent, const ControlSpec& spec);
  SplitterGrip* Ghost(QWidget* parent, const ControlSpec& spec);

  // Gives any widget made elsewhere the name, place, Tag and tool tip.
  static void Place(QWidget* control, const ControlSpec& spec);
};

}  // namespace tenvik::program
