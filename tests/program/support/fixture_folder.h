#pragma once
// A temporary folder of small fixture files for one test, removed with
// everything in it. Paths come back as bytes, the way the engine takes them.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tenvik::testing {

class FixtureFolder {
 public:
  FixtureFolder();
  // Removes the tree by its bytes first: QTemporaryDir goes by text names
  // and leaves a file or folder whose name is not UTF-8 behind.
  ~FixtureFolder();
  QString path() const { return dir_.path(); }
  QByteArray pathBytes() const;
  // The full path of `name` in the folder.
  QByteArray File(const QString& name) const;
  // Writes `content` to `name` (folders made as needed); answers its path.
  QByteArray Write(const QString& name, const QByteArray& content) const;
  QByteArray Read(const QString& name) const;

 private:
  QTemporaryDir dir_;
};

}  // namespace tenvik::testing
