/*
 * Stages Enter in the chooser's name box while a menu, standing for the box's list of names, is
 * open in front of it. A hook on the dialog waits for its Hide and then queues work on `owner`
 * that asks for activation. CloseOnceTold then checks every kStepMs and closes the menu once the
 * focus window is the owner's. The menu deletes itself on close, so the QPointer goes null and the
 * checks end.
 */
#include "support/list_of_names.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "services/windows/event_hook.h"

namespace tenvik::testing {

namespace {

constexpr int kStepMs = 50;

// Closes `names` once the desktop's activation of `owner` has been told.
void CloseOnceTold(const QPointer<QMenu>& names, QWidget* owner) {
  // The timer is bound to `names`, so it does not fire once the menu is deleted; the null check
  // covers a menu that is gone by the time the call runs.
  QTimer::singleShot(kStepMs, names, [names, owner] {
    if (names == nullptr) return;
    if (QGuiApplication::focusWindow() == owner->windowHandle()) {
      names->close();
    } else {
      // Not told yet: the check is scheduled again for another kStepMs, with no limit on how many
      // times.
      CloseOnceTold(names, owner);
    }
  });
}

}  // namespace

void EnterWithTheListOfNamesOpen(QWidget* dialog, QWidget* owner) {
  auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(box != nullptr);
  QPointer<QMenu> names = new QMenu;
  names->setAttribute(Qt::WA_DeleteOnClose);
  // The menu offers only the file-name part of what the box holds; for example, "/tmp/a/b.txt"
  // gives "b.txt".
  names->addAction(QFileInfo(box->text()).fileName());
  // The hook acts only on the dialog's Hide, and it returns false in each case.
  program::HookEvents(dialog, [names, owner](QEvent* event) {
    if (event->type() != QEvent::Hide) return false;
    // Queued on `owner`, so the activation request runs in a later turn of the event loop, after
    // the hide has been handled.
    QMetaObject::invokeMethod(
        owner,
        [names, owner] {
          owner->windowHandle()->requestActivate();
          CloseOnceTold(names, owner);
        },
        Qt::QueuedConnection);
    return false;
  });
  names->popup(box->mapToGlobal(QPoint(0, box->height())));
  // Enter is pressed only once Qt reports the menu as the active popup, so the key arrives while
  // the list is open.
  QTRY_VERIFY(QApplication::activePopupWidget() == names);
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace tenvik::testing
