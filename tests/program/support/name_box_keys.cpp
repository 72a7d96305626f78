/*
 * Sends keys to the program's file dialog as a user gives them, hiding any popup in front before
 * each key. TypeIntoNameBox types at once, after activating the dialog. PressInDialog only
 * schedules its key for a later turn of the event loop and returns.
 */
#include "support/name_box_keys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace tenvik::testing {

void TypeIntoNameBox(QWidget* dialog, const QString& keys) {
  dialog->activateWindow();
  // QVERIFY returns from here on failure, so no key is typed into a dialog that never became
  // active.
  QVERIFY(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
  auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  name_box->setFocus();
  name_box->clear();
  for (const QChar key : keys) {
    // Hidden before each key, so the completer's popup does not take the key from the box.
    if (QWidget* offered = QApplication::activePopupWidget()) offered->hide();
    QTest::keyClicks(name_box, QString(key));
  }
}

void PressInDialog(QWidget* dialog, Qt::Key key, QElapsedTimer* pressed_at) {
  // Bound to the dialog, the key goes once control is back in the event loop, and not at all if
  // the dialog is gone.
  QTimer::singleShot(0, dialog, [dialog, key, pressed_at] {
    if (QWidget* offered = QApplication::activePopupWidget()) offered->hide();
    // Started just before the key, so a measured time includes the key's own handling.
    if (pressed_at != nullptr) pressed_at->start();
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr && dialog->isAncestorOf(focused) ? focused : dialog, key);
  });
}

}  // namespace tenvik::testing
