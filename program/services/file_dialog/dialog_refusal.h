#pragma once
// A name the file dialog refuses, told over it in a message with OK alone;
// the dialog stays open for another name.
#include <QString>

class QWidget;

namespace tenvik::program {

void RefuseInDialog(QWidget* dialog, const QString& message);

}  // namespace tenvik::program
