#include "services/windows/reader_focus.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "services/windows/accessible_factory.h"

namespace tenvik::program {

namespace {

constexpr const char* kToldAfterProperty = "tenvikFocusToldAfterMs";
constexpr const char* kShownAtProperty = "tenvikShownAt";
// A window shown whose first activation is still to come.
constexpr const char* kOpeningProperty = "tenvikOpening";
// A focus an activation gave back is told at the latest this long after,
// where the program is kept busy meanwhile.
constexpr int kActivationSettlesMs = 100;

// Where the reader was told the focus is: a control, or a child of one; a
// table's cell by its row and column (a list tells its item by another
// index than the one its current item reads as).
struct Told {
  QPointer<QObject> object;
  int child = -1;
  int row = -1;
  int column = -1;
  bool operator==(const Told& other) const {
    return object == other.object && child == other.child && row == other.row &&
           column == other.column;
  }
};

Told WhatIsTold(QAccessibleEvent* event) {
  Told told{event->object(), event->child()};
  QAccessibleInterface* iface = event->child() >= 0 ? event->accessibleInterface() : nullptr;
  if (QAccessibleTableCellInterface* cell =
          iface != nullptr ? iface->tableCellInterface() : nullptr) {
    told.child = -1;
    told.row = cell->rowIndex();
    told.column = cell->columnIndex();
  }
  return told;
}

bool InPopup(const QWidget* widget) { return widget->window()->windowType() == Qt::Popup; }

// What the reader was told and what is pending, for the one update handler
// Qt calls with every accessibility event; it watches the windows and the
// focus coming back from popups as the application's event filter.
class FocusTeller : public QObject {
 public:
  explicit FocusTeller(QAccessible::UpdateHandler next) : next_(next) { clock_.start(); }

  void Filter(QAccessibleEvent* event);
  // Tells `control`'s focus again as new: told last there, no longer so.
  void Forget(const QObject* control) {
    if (last_.object == control) last_ = Told{};
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A focus given back, waiting to be told once idle.
  struct Settling {
    QPointer<QWidget> widget;
    int child = -1;
    bool afresh = false;  // told even where the reader was told it last
    int shown_before = 0;
    int number = 0;  // of the focus given back last
    QMetaObject::Connection idle;
  };

  void Pass(QAccessibleEvent* event);
  void TellOnce(QAccessibleEvent* event, Told& last);
  void TellFocus(QWidget* widget, int child, Told& last);
  void TellFocus(QWidget* widget, int child) { TellFocus(widget, child, last_); }
  void TellIfStill(QWidget* widget, int child);
  void TellAfter(QWidget* widget, int child, int delay_ms);
  void TellAsItsWindowAsks(QWidget* widget, int child);
  void TellWhenIdle(QWidget* widget, int child, bool afresh, int at_latest_ms = -1);
  void TellSettled();
  int WaitBeforeTelling(const QWidget* widget) const;
  void NoteActivation(QWidget* window, QEvent::Type type);
  void NoteShownOrHidden(QWidget* widget, QEvent::Type type);

  QAccessible::UpdateHandler next_;  // a handler installed before (a test's)
  Told last_;
  // The same within the popup open now (a menu, a combo box's list).
  Told last_in_popup_;
  // The control the focus came back to as a menu or a combo box's list
  // closed, or as its window was activated, for the rest of that turn of
  // events (Qt's accessibility event does not say why a control took the
  // focus).
  QPointer<QWidget> back_from_popup_;
  QPointer<QWidget> back_by_activation_;
  Settling back_;
  // The window of the focus told last, and whether the user left it since
  // (for another window, or another program).
  QPointer<QWidget> told_in_;
  bool left_since_told_ = false;
  // Windows shown so far (popups aside): a command that opened one.
  int windows_shown_ = 0;
  QElapsedTimer clock_;
};

// Qt's update handler is a plain function. Kept for the whole process: the
// handler stays installed as long.
FocusTeller* g_teller = nullptr;

void FilterForReaders(QAccessibleEvent* event) { g_teller->Filter(event); }

void FocusTeller::Pass(QAccessibleEvent* event) {
  if (next_ != nullptr) {
    next_(event);
    return;
  }
  // Qt's own way to the bus is the update with no handler. A table's model
  // change has reached its table already, and the bus takes none.
  if (event->type() == QAccessible::TableModelChanged) return;
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&FilterForReaders);
}

void FocusTeller::TellOnce(QAccessibleEvent* event, Told& last) {
  const Told told = WhatIsTold(event);
  if (told == last) return;
  last = told;
  if (&last == &last_) {
    auto* widget = qobject_cast<QWidget*>(event->object());
    told_in_ = widget != nullptr ? widget->window() : nullptr;
    left_since_told_ = false;
  }
  Pass(event);
}

// The focus on `widget` (`child` of it, or -1), as the reader is told it:
// a table's on its current cell; not again where it was told last.
void FocusTeller::TellFocus(QWidget* widget, int child, Told& last) {
  QAccessibleEvent focus(widget, QAccessible::Focus);
  focus.setChild(child);
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(widget);
  if (child < 0 && focused != nullptr && focused->tableInterface() != nullptr) {
    QAccessibleInterface* cell = focused->focusChild();
    const int index = cell != nullptr ? focused->indexOfChild(cell) : -1;
    if (index >= 0) focus.setChild(index);
  }
  TellOnce(&focus, last);
}

// A focus told a moment later, where it still is then.
void FocusTeller::TellIfStill(QWidget* widget, int child) {
  if (widget->hasFocus() && widget->window()->isVisible()) TellFocus(widget, child);
}

void FocusTeller::TellAfter(QWidget* widget, int child, int delay_ms) {
  QTimer::singleShot(delay_ms, widget, [this, widget, child] { TellIfStill(widget, child); });
}

// Now, or once the time its window asks to be shown first has passed.
void FocusTeller::TellAsItsWindowAsks(QWidget* widget, int child) {
  if (const int wait = WaitBeforeTelling(widget); wait > 0) {
    TellAfter(widget, child, wait);
    return;
  }
  TellFocus(widget, child);
}

// The focus given back as a popup closed (its last event, where it tells
// more than one) or by its window's activation, told once the program
// waits for the user again, and not where a window opened meanwhile: the
// command of a menu item has run by then (a file chooser's own wait has
// begun, a command's pending events have run); the command whose modal
// window closed as its owner was activated has gone on (an import shuts
// the window, then puts the focus in the list it filled). The reader was
// in the popup since it was told the control last: told again all the
// same. `at_latest_ms` bounds the wait (-1: none).
void FocusTeller::TellWhenIdle(QWidget* widget, int child, bool afresh, int at_latest_ms) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  back_.afresh = (back_.widget == widget && back_.afresh) || afresh;
  back_.widget = widget;
  back_.child = child;
  const int number = ++back_.number;
  if (at_latest_ms >= 0) {
    QTimer::singleShot(at_latest_ms, widget, [this, number] {
      if (number == back_.number) TellSettled();
    });
  }
  back_.shown_before = windows_shown_;
  if (back_.idle) return;  // already waiting
  back_.idle = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { TellSettled(); });
}

void FocusTeller::TellSettled() {
  disconnect(back_.idle);
  back_.idle = {};
  QWidget* back = back_.widget;
  back_.widget = nullptr;
  if (back == nullptr || windows_shown_ != back_.shown_before) return;
  if (!back->hasFocus() || !back->window()->isVisible()) return;
  if (back_.afresh) last_ = Told{};
  // A list is told on the row current now, which may have moved since.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(back);
  const bool list = iface != nullptr && iface->tableInterface() != nullptr;
  TellAsItsWindowAsks(back, list ? -1 : back_.child);
}

// How long the focus in `widget`'s window waits before it is told: what is
// left of the time its window asks to be shown first.
int FocusTeller::WaitBeforeTelling(const QWidget* widget) const {
  const QWidget* window = widget->window();
  const QVariant after = window->property(kToldAfterProperty);
  const QVariant shown_at = window->property(kShownAtProperty);
  if (!after.isValid() || !shown_at.isValid()) return 0;
  const qint64 left = after.toLongLong() - (clock_.elapsed() - shown_at.toLongLong());
  return left > 0 ? int(left) : 0;
}

void FocusTeller::Filter(QAccessibleEvent* event) {
  auto* widget =
      event->type() == QAccessible::Focus ? qobject_cast<QWidget*>(event->object()) : nullptr;
  if (widget == nullptr) {
    Pass(event);
    return;
  }
  if (InPopup(widget)) {
    // A menu tells its items on the menu, which never holds the focus; a
    // combo box's list tells its item, then itself: told as that item.
    TellFocus(widget, event->child(), last_in_popup_);
    return;
  }
  if (!widget->hasFocus()) return;  // the focus left it, or never came
  // Given back as a menu or a combo box's list closes, or as its window is
  // activated: told once that has settled, and not where the closing opened
  // a window (a menu command's), whose focus the reader is told instead.
  if (widget == back_from_popup_) {
    TellWhenIdle(widget, event->child(), true);
    return;
  }
  if (widget == back_by_activation_) {
    TellWhenIdle(widget, event->child(), false, kActivationSettlesMs);
    return;
  }
  TellAsItsWindowAsks(widget, event->child());
}

// A window activated (or left) starts afresh: the reader is told the
// focus in it even where it is where it was. Notes the control the focus
// comes back to from a popup or by its window's activation, the windows
// shown, and when a window that tells its focus late was shown.
bool FocusTeller::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate &&
      type != QEvent::FocusIn && type != QEvent::Show && type != QEvent::Hide) {
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return false;
  switch (type) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      if (widget->isWindow() && !InPopup(widget)) NoteActivation(widget, type);
      break;
    case QEvent::FocusIn: {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      QPointer<QWidget>* back = nullptr;
      if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) back = &back_from_popup_;
      // Not where the window opens: that focus is told at once.
      if (reason == Qt::ActiveWindowFocusReason) {
        if (!widget->window()->property(kOpeningProperty).toBool()) back = &back_by_activation_;
        widget->window()->setProperty(kOpeningProperty, false);
      }
      if (back != nullptr) {
        *back = widget;
        QTimer::singleShot(0, widget, [back] { *back = nullptr; });
      }
      break;
    }
    default: NoteShownOrHidden(widget, type); break;
  }
  return false;
}

// The desktop may tell a window's activation after the program hid it
// (the progress window a run's end closed as soon as it opened): Qt makes
// it the active window all the same, and the one the reader is in gets
// the activation back a moment later. The user went nowhere: the focus
// told there is not told again.
void FocusTeller::NoteActivation(QWidget* window, QEvent::Type type) {
  if (type == QEvent::WindowDeactivate) {
    const QWidget* now = QApplication::activeWindow();
    if (now == nullptr || now->isVisible()) left_since_told_ = true;
    return;
  }
  if (!window->isVisible()) return;
  if (window != told_in_ || left_since_told_) last_ = Told{};
}

void FocusTeller::NoteShownOrHidden(QWidget* widget, QEvent::Type type) {
  if (!widget->isWindow() || widget->windowType() == Qt::ToolTip) return;
  if (InPopup(widget)) {
    // The next popup's items are told afresh (a list tells its item
    // before its window shows).
    if (type == QEvent::Hide) last_in_popup_ = Told{};
  } else if (type == QEvent::Show) {
    ++windows_shown_;
    widget->setProperty(kOpeningProperty, true);
    if (widget->property(kToldAfterProperty).isValid()) {
      widget->setProperty(kShownAtProperty, clock_.elapsed());
    }
  }
}

}  // namespace

void TellTheFocusAgain(QWidget* control) {
  if (control == nullptr || !control->hasFocus() || !QAccessible::isActive()) return;
  RenewAccessibleIdentity(control);
  if (g_teller != nullptr) g_teller->Forget(control);
  QAccessibleEvent focus(control, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

void TellTheFocusOnceShownFor(QWidget* window, int ms) {
  if (window != nullptr) window->setProperty(kToldAfterProperty, ms);
}

void TellReadersTheFocusOnce() {
  if (g_teller != nullptr || qApp == nullptr) return;
  g_teller = new FocusTeller(QAccessible::installUpdateHandler(&FilterForReaders));
  qApp->installEventFilter(g_teller);
}

}  // namespace tenvik::program
