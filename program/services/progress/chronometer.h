#pragma once
// The elapsed time of a long command, as "hh:mm:ss", in the main window's
// status panel "TIM" (Panel) and, while the progress window is open, in
// that window (Label). A timer refreshes it while it runs; the last time
// stays shown after Shutdown. The clock is injectable so tests need not wait.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace tenvik::program {

class ErrorObject;

class Chronometer {
 public:
  Chronometer();

  ErrorObject* MyError = nullptr;
  // Where the time is shown; either may be unset.
  QPointer<QLabel> Panel;
  QPointer<QLabel> Label;
  // Milliseconds on a clock that only moves forward.
  std::function<qint64()> clock;

  // Starts timing and shows 00:00:00; `do_timer` refreshes it every tick.
  void Startup(const QString& format = QStringLiteral("hh:mm:ss"), bool do_timer = true);
  // Shows the final time and stops.
  void Shutdown();
  // Shows the time elapsed so far; nothing while stopped.
  void Update();

  bool IsRunning() const { return running_; }
  // The text shown last.
  const QString& Text() const { return text_; }
  // The timer that refreshes the time (tests check it runs).
  const QTimer& timer() const { return timer_; }

  // `elapsed_ms` in `format` as a time of day: the hours wrap after 24.
  static QString Format(qint64 elapsed_ms, const QString& format);

  static constexpr int kTickMs = 500;

 private:
  void Show(const QString& text);

  QTimer timer_;
  qint64 start_ms_ = 0;
  bool running_ = false;
  bool do_timer_ = false;
  QString format_;
  QString text_;
};

}  // namespace tenvik::program
