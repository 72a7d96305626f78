#pragma once
// User input that arrives while the engine calls the program back outside
// a long-command frame (a count, a sort, a single lookup) waits until the
// call has returned: run inside it, a click could start a command nested
// in the engine call, or act on lists the engine is changing. While one of
// these stands, input events are taken off their way and posted again when
// it goes; the window system's own input is left queued by the caller.
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;

namespace tenvik::program {

// The long-command frames over a window that stand now: inside one the
// shut window takes no input, and Cancel (or the match viewer) must get it.
class FramesOverWindows {
 public:
  static void Entered();
  static void Left();
  static bool Standing();
};

class InputHeldBack : public QObject {
 public:
  InputHeldBack();
  ~InputHeldBack() override;
  InputHeldBack(const InputHeldBack&) = delete;
  InputHeldBack& operator=(const InputHeldBack&) = delete;

  static bool IsUserInput(const QEvent& event);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::vector<Held> held_;
};

}  // namespace tenvik::program
