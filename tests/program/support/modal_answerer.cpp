/*
 * Answers modal windows from a QTimer that fires every kPollMs and keeps firing inside a modal
 * window's own event loop. Each Poll takes the front Step, finds the visible top-level window of
 * that object name, checks its ready test and runs its act. A failure text, or a wait past
 * timeout_ms_, ends the run through Fail, which clears the queue and closes the active modal. A
 * static list of polling answerers lets the watchdog ask which windows some answerer still
 * expects.
 */
#include "support/modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace tenvik::testing {

namespace {

constexpr int kPollMs = 10;

QString Missing(const QString& window, const QString& child) {
  return QStringLiteral("%1 has no control %2 of the expected kind").arg(window, child);
}

// Start adds an answerer and Stop removes it; Start returns early while the timer is active, so no
// answerer is listed twice.
std::vector<const ModalAnswerer*>& Waiting() {
  static std::vector<const ModalAnswerer*> answerers;
  return answerers;
}

}  // namespace

ModalAnswerer::ModalAnswerer(int timeout_ms) : timeout_ms_(timeout_ms) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &ModalAnswerer::Poll);
}

// Stop takes this answerer off Waiting(), so AnyWaitsFor is never left holding a pointer to a
// destroyed answerer.
ModalAnswerer::~ModalAnswerer() { Stop(); }

void ModalAnswerer::Start() {
  if (poll_.isActive()) return;
  waited_ms_ = 0;
  poll_.start();
  Waiting().push_back(this);
}

void ModalAnswerer::Stop() {
  if (!poll_.isActive()) return;
  poll_.stop();
  std::erase(Waiting(), this);
}

bool ModalAnswerer::WaitsFor(const QString& window) const {
  // acting_on_ counts as well, because a step being acted on has already left steps_ but its
  // window is still expected.
  return window == acting_on_ ||
         std::any_of(steps_.begin(), steps_.end(), [&](const Step& step) { return step.window == window; });
}

bool ModalAnswerer::AnyWaitsFor(const QString& window) {
  return std::any_of(Waiting().begin(), Waiting().end(),
                     [&](const ModalAnswerer* answerer) { return answerer->WaitsFor(window); });
}

QWidget* ModalAnswerer::VisibleWindow(const QString& name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == name && window->isVisible()) return window;
  }
  return nullptr;
}

ModalAnswerer& ModalAnswerer::Queue(Step step) {
  steps_.push_back(std::move(step));
  // Starting on every queue restarts polling for a step added after the queue ran empty.
  Start();
  return *this;
}

ModalAnswerer& ModalAnswerer::Press(const QString& window, const QString& button) {
  return Queue(PressStep(window, button));
}

ModalAnswerer::Step ModalAnswerer::PressStep(const QString& window, const QString& button) {
  return {window, QStringLiteral("press %1").arg(button),
          [this, window, button](QWidget* w) {
            auto* target = w->findChild<QAbstractButton*>(button);
            if (target == nullptr || !target->isVisible()) return Missing(window, button);
            // Clicked once this poll has returned: a button that opens
            // another modal window must not hold up the polls. A window
            // that became busy meanwhile gets the press when it is ready.
            QPointer<QAbstractButton> pressed = target;
            // Set before the queued click, so Poll takes no further step until the click has
            // landed.
            press_in_flight_ = true;
            QMetaObject::invokeMethod(
                this,
                [this, pressed, window, button] {
                  press_in_flight_ = false;
                  // The button may have gone with its window before the queued call ran; the step
                  // is then dropped.
                  if (pressed == nullptr) return;
                  if (!pressed->isEnabled()) {
                    // A button that is disabled by the time the click is due goes back to the
                    // front. Its ready test then waits for it again, and the order of the steps is
                    // kept.
                    Requeue(PressStep(window, button));
                    return;
                  }
                  // Steps go on in the windows the click opens, but not
                  // before the code that ran it has carried on: a click that
                  // ends a modal window returns before the window's caller
                  // has taken its answer, and a poll due in the same turn
                  // would see what was there before.
                  pressed->click();
                  settling_ = true;
                  // The queued reset runs only after the events already posted, so any poll due in
                  // the same turn is skipped.
                  QMetaObject::invokeMethod(this, [this] { settling_ = false; }, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
            return QString();
          },
          [=](QWidget* w) {
            auto* target = w->findChild<QAbstractButton*>(button);
            // A window without that button counts as ready, so act reports the button missing
            // instead of the step timing out.
            return target == nullptr || target->isEnabled();
          }};
}

void ModalAnswerer::Requeue(Step step) {
  steps_.push_front(std::move(step));
  Start();
}

ModalAnswerer& ModalAnswerer::Type(const QString& window, const QString& box, const QString& text) {
  return Queue({window, QStringLiteral("type into %1").arg(box), [=](QWidget* w) {
                  QWidget* target = w->findChild<QWidget*>(box);
                  if (auto* line = qobject_cast<QLineEdit*>(target)) {
                    line->setText(text);
                  } else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->isEditable()) {
                    combo->setEditText(text);
                  } else if (auto* edit = qobject_cast<QTextEdit*>(target)) {
                    edit->setPlainText(text);
                  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
                    plain->setPlainText(text);
                  } else {
                    return Missing(window, box);
                  }
                  return QString();
                }});
}

ModalAnswerer& ModalAnswerer::Check(const QString& window, const QString& box, bool checked) {
  return Queue({window, QStringLiteral("tick %1").arg(box), [=](QWidget* w) {
                  auto* target = w->findChild<QCheckBox*>(box);
                  if (target == nullptr) return Missing(window, box);
                  target->setChecked(checked);
                  return QString();
                }});
}

ModalAnswerer& ModalAnswerer::Do(const QString& window, std::function<void(QWidget*)> action) {
  // An action never gives a failure text, so it always counts as done.
  return Queue({window, QStringLiteral("act"), [action = std::move(action)](QWidget* w) {
                  action(w);
                  return QString();
                }});
}

void ModalAnswerer::Fail(const QString& text) {
  failure_ = text;
  steps_.clear();
  Stop();
  // Closing the modal in front lets its event loop return, so the test goes on past the window
  // that never got its answer.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
}

void ModalAnswerer::Poll() {
  // An empty queue stops the timer, which also takes the answerer off Waiting().
  if (steps_.empty()) {
    Stop();
    return;
  }
  if (press_in_flight_ || settling_) return;
  const Step& step = steps_.front();
  QWidget* window = VisibleWindow(step.window);
  // A window that is visible but not ready counts as absent, so its wait also counts toward the
  // timeout.
  if (window != nullptr && step.ready && !step.ready(window)) window = nullptr;
  if (window == nullptr) {
    // Example: with the default 10000 ms and kPollMs at 10, a step fails after 1000 polls without
    // a ready window.
    waited_ms_ += kPollMs;
    if (waited_ms_ >= timeout_ms_) {
      Fail(QStringLiteral("%1 did not appear or was not ready (to %2)")
               .arg(step.window, step.description));
    }
    return;
  }
  // Copied before pop_front, because the reference into the deque would then dangle and act may
  // add steps.
  const Step current = step;
  steps_.pop_front();
  waited_ms_ = 0;
  acting_on_ = current.window;
  const QString failure = current.act(window);
  acting_on_.clear();
  // Fail clears whatever steps remain, so one failing act ends the whole run.
  if (!failure.isEmpty()) Fail(failure);
  if (steps_.empty()) Stop();
}

}  // namespace tenvik::testing
