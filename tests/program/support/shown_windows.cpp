/*
 * Filters every Show event in the application and appends an entry for each top-level dialog. Each
 * entry holds the dialog's object name, its title, and a message taken from a QMessageBox's text
 * or from a child label named LabMessage.
 */
#include "support/shown_windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>

namespace tenvik::testing {

ShownWindows::ShownWindows() { qApp->installEventFilter(this); }

ShownWindows::~ShownWindows() { qApp->removeEventFilter(this); }

// An entry without a title shows only the object name.
QStringList ShownWindows::Trace() const {
  QStringList trace;
  for (const Shown& shown : shown_) {
    trace << (shown.title.isEmpty() ? shown.window : shown.window + QStringLiteral(": ") + shown.title);
  }
  return trace;
}

bool ShownWindows::eventFilter(QObject* watched, QEvent* event) {
  // Always returns false, so no event is consumed and each window shows as usual.
  if (event->type() != QEvent::Show) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  // Ordinary windows and dialogs embedded as child widgets are not recorded.
  if (dialog == nullptr || !dialog->isWindow()) return false;
  QString text;
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    text = box->text();
  } else if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("LabMessage"))) {
    text = label->text();
  }
  shown_.append({dialog->objectName(), dialog->windowTitle(), text});
  return false;
}

}  // namespace tenvik::testing
