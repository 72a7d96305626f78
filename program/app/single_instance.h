#pragma once
// One instance per user. The first start listens on a local socket with a
// per-user name (in $XDG_RUNTIME_DIR, else in the temporary folder with the
// user's id in its name; in /tmp where those paths are too long for a
// socket's address), open to this user only; a later start connects, asks the first to bring
// its main window to the front, and ends. A socket left behind by a killed
// instance answers no connection: the new start removes it and listens
// itself. A lock on a file beside the socket keeps two starts at the same
// moment from both taking over.
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tenvik::program {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    First,       // this process is the instance; it listens now
    HandedOver,  // another instance runs and was asked to come to the front
    Unguarded,   // no socket could be made: this start goes on alone
  };

  explicit SingleInstance(const QString& name = DefaultName());
  ~SingleInstance() override;

  Claim ClaimOrHandOver();
  // The window a later start brings to the front.
  void SetWindow(QWidget* window) { window_ = window; }
  const QString& name() const { return name_; }

  // The socket's per-user path.
  static QString DefaultName();
  // What a later start sends.
  static constexpr const char* kActivate = "activate\n";

 signals:
  // A later start asked for the window (after it was brought to the front).
  void activated();

 private:
  void Accept();
  void BringToFront();

  QString name_;
  QLocalServer server_;
  QPointer<QWidget> window_;
};

}  // namespace tenvik::program
