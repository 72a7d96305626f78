#pragma once
// The match viewer asks the engine from its events only where the engine
// lets it: while the review callback waits for the viewer, not from events
// that run inside one of the viewer's own calls (a rebuild's polls, a
// count's progress, the save of the matches), where the engine is still in
// that call. There the viewer takes no input (it is dropped, as a shut
// window drops it) and is not redrawn: the screen keeps the picture it
// shows, and the viewer paints anew once the call has returned.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tenvik::program {

class ViewerCallGuard : public QObject {
 public:
  // Watches every event meant for `viewer` or a control in it, for the
  // viewer's life.
  explicit ViewerCallGuard(QWidget* viewer);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Asks the viewer's paint again at a later turn of events.
  void RepaintLater();

  QPointer<QWidget> viewer_;
  bool repaint_asked_ = false;
};

}  // namespace tenvik::program
