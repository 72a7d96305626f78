#pragma once
// Keeps a test from hanging on a modal window that no ModalAnswerer step
// expects: such a window, still up after a few seconds, is printed (its
// title and message) and closed, and the test executable then fails. A
// window is expected only by its name: one that a waiting answerer does
// not name is closed while that answerer waits for another.
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace tenvik::testing {

// While one lives, modal windows of the names it was given are expected
// (by a test that answers them as they come, without a ModalAnswerer).
class ModalsExpected {
 public:
  explicit ModalsExpected(QStringList names);
  ~ModalsExpected();
  ModalsExpected(const ModalsExpected&) = delete;
  ModalsExpected& operator=(const ModalsExpected&) = delete;
  // Whether a living one expects `name`.
  static bool Expect(const QString& name);

 private:
  QStringList names_;
};

class ModalWatchdog : public QObject {
  Q_OBJECT

 public:
  explicit ModalWatchdog(int patience_ms = 3000);
  // True when a window had to be closed.
  bool Tripped() const { return tripped_; }

 private:
  void Check();

  QTimer timer_;
  int patience_ms_;
  int seen_ms_ = 0;
  bool tripped_ = false;
};

}  // namespace tenvik::testing
