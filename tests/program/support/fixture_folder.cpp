#include "support/fixture_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tenvik::testing {

FixtureFolder::FixtureFolder() = default;

QByteArray FixtureFolder::pathBytes() const { return QFile::encodeName(dir_.path()); }

QByteArray FixtureFolder::File(const QString& name) const {
  return QFile::encodeName(dir_.filePath(name));
}

QByteArray FixtureFolder::Write(const QString& name, const QByteArray& content) const {
  const QString full = dir_.filePath(name);
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
  return QFile::encodeName(full);
}

QByteArray FixtureFolder::Read(const QString& name) const {
  QFile file(dir_.filePath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tenvik::testing
