// The small windows' buttons and check boxes, made the one way they all use.
#pragma once

#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;

namespace tenvik::program {

// A button that never becomes the default on focus: Enter belongs to the
// window's own default button.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption,
                       const QString& tip = {});

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption,
                    const QString& tip = {});

// Names `box`, which has no label beside it on screen, for a screen reader.
// A reader on Linux names an editable combo box by its text and takes what
// the box is for from a label relation: that comes from a label that stays
// hidden, so the window looks as it did.
void LabelForReaders(QWidget* box, const QString& label);

// Shows the focus on a control that draws no focus mark of its own (a
// label): while it has the focus it looks as the desktop shows a selected
// item.
void MarkFocusAsSelection(QWidget* control);

}  // namespace tenvik::program
