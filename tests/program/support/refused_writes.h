#pragma once
// The stand-in for a user who may not write some files or folders (tests
// run as root on CI, and root may write anywhere): while it lives, the
// program's write check answers "Permission denied" for the paths refused,
// and the system's answer for every other path.
#include <QByteArray>
#include <QList>

namespace tenvik::testing {

class RefusedWrites {
 public:
  RefusedWrites();
  ~RefusedWrites();
  RefusedWrites(const RefusedWrites&) = delete;
  RefusedWrites& operator=(const RefusedWrites&) = delete;
  void Refuse(const QByteArray& path) { refused_ << path; }

 private:
  QList<QByteArray> refused_;
};

}  // namespace tenvik::testing
