#pragma once
// What a test's user is shown, in order, while it lives: every dialog
// window that appears (the program's message box frmMsgBox, the toolkit's
// box the error object falls back on, the splash, the results window, ...),
// with its title and, for a message, its text (lines joined by "\n").
// Answering them stays the ModalAnswerer's job.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tenvik::testing {

class ShownWindows : public QObject {
  Q_OBJECT

 public:
  struct Shown {
    QString window;  // objectName
    QString title;
    QString text;  // messages only
  };

  ShownWindows();
  ~ShownWindows() override;
  const QList<Shown>& all() const { return shown_; }
  // Each window as "<objectName>" or, with a title, "<objectName>: <title>".
  QStringList Trace() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<Shown> shown_;
};

}  // namespace tenvik::testing
