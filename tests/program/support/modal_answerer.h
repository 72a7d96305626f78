#pragma once
// The one helper that answers the program's modal windows in tests. Queue
// the answers first, then do what opens the windows; each step waits (in
// the modal window's own event loop) until a window with the given
// objectName is visible, then acts on its child of the given name:
//
//   ModalAnswerer answers;
//   answers.Press("frmMsgBox", "ComYes");             // answer Yes in frmMsgBox
//   QTest::mouseClick(replaceButton, Qt::LeftButton);  // press Replace
//   QVERIFY2(answers.Done(), qPrintable(answers.Failure()));
//
// A step that waits longer than the timeout fails: it is recorded in
// Failure() and the modal window in front is closed, so the test goes on.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace tenvik::testing {

// The object names of the program's file dialog and message box.
inline const QString kDialog = QStringLiteral("dlgFile");
inline const QString kBox = QStringLiteral("frmMsgBox");

class ModalAnswerer : public QObject {
  Q_OBJECT

 public:
  explicit ModalAnswerer(int timeout_ms = 10000);
  ~ModalAnswerer() override;

  // Clicks the button `button` of `window`, once it is enabled.
  ModalAnswerer& Press(const QString& window, const QString& button);
  // Types `text` into the box `box` of `window` (a line edit, an editable
  // combo box or a text edit), replacing what it held.
  ModalAnswerer& Type(const QString& window, const QString& box, const QString& text);
  // Ticks or clears the check box `box` of `window`.
  ModalAnswerer& Check(const QString& window, const QString& box, bool checked);
  // Runs `action` on `window` (to read what it shows, or anything else).
  ModalAnswerer& Do(const QString& window, std::function<void(QWidget*)> action);

  // Every queued step has run.
  bool Done() const { return steps_.empty() && failure_.isEmpty(); }
  // What went wrong: the step that timed out, or a child that is missing.
  const QString& Failure() const { return failure_; }

  // The visible top-level window named `name`; null when none is.
  static QWidget* VisibleWindow(const QString& name);
  // Whether an answerer still waiting names `window`: in the step it takes
  // now or one still to come.
  static bool AnyWaitsFor(const QString& window);

 private:
  struct Step {
    QString window;
    QString description;
    std::function<QString(QWidget*)> act;  // answers a failure text, or empty
    // The window can take the step now (a button is pressed only once it
    // is enabled again: a window may be busy for a moment); none: always.
    std::function<bool(QWidget*)> ready = nullptr;
  };
  ModalAnswerer& Queue(Step step);
  Step PressStep(const QString& window, const QString& button);
  // Puts `step` first again (a press that came while its window was busy).
  void Requeue(Step step);
  void Poll();
  void Fail(const QString& text);
  void Start();
  void Stop();
  bool WaitsFor(const QString& window) const;

  std::deque<Step> steps_;
  QTimer poll_;
  int timeout_ms_;
  int waited_ms_ = 0;
  QString acting_on_;  // the window of the step taken now
  // A press queued and not yet clicked, or clicked in this turn of the
  // event loop: the next step waits for it to land.
  bool press_in_flight_ = false;
  bool settling_ = false;
  QString failure_;
};

}  // namespace tenvik::testing
