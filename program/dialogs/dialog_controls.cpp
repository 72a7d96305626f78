#include "dialogs/dialog_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace tenvik::program {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption,
                       const QString& tip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) button->setToolTip(tip);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& caption,
                    const QString& tip) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(QString::fromLatin1(name));
  if (!tip.isEmpty()) check->setToolTip(tip);
  return check;
}

void LabelForReaders(QWidget* box, const QString& label) {
  box->setAccessibleName(label);
  auto* hidden = new QLabel(label, box->parentWidget());
  hidden->setObjectName(box->objectName() + QStringLiteral("Label"));
  hidden->setBuddy(box);
  hidden->hide();
}

}  // namespace tenvik::program
