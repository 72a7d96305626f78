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

}  // namespace tenvik::program
