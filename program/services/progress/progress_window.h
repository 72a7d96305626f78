#pragma once
// frmProcess: the small window the progress monitor opens when a command
// outlasts its delay. It shows the action text (LabAction), the progress
// bar (picBar), the elapsed time (LabTime) and the Cancel button
// (ComCancel). Cancel raises the interruption flag and leaves the window
// open; closing the window by its frame counts as Cancel, since only the
// command's own end closes it.
#include <QWidget>

class QLabel;
class QPushButton;

namespace tenvik::program {

class ErrorObject;
class InterruptFlag;
class ProgressBar;

class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  ProgressWindow();
  ~ProgressWindow() override;

  ErrorObject* MyError = nullptr;
  InterruptFlag* Interrupt = nullptr;

  // The action text (shown shortened in the middle when it is too long).
  void SetAction(const QString& text);
  QString Action() const;
  ProgressBar* bar() const { return bar_; }
  QLabel* timeLabel() const { return time_; }

  // The design caption.
  static QString DesignCaption() { return QStringLiteral("Now Processing"); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ComCancel_Click();
  void RestorePointer();

  QLabel* action_ = nullptr;
  ProgressBar* bar_ = nullptr;
  QLabel* time_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool arrow_pushed_ = false;
};

}  // namespace tenvik::program
