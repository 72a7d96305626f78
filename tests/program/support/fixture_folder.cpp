/*
 * Wraps a QTemporaryDir for one test. The helpers build paths inside it, write whole files (making
 * folders) and read them back. The destructor deletes the tree by byte paths before
 * QTemporaryDir's own cleanup runs.
 */
#include "support/fixture_folder.h"

#include <ftw.h>
#include <stdio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tenvik::testing {

FixtureFolder::FixtureFolder() = default;

FixtureFolder::~FixtureFolder() {
  const QByteArray root = pathBytes();
  // An empty path leaves nothing to walk.
  if (root.isEmpty()) return;
  // Deepest first, links removed and not followed.
  ::nftw(
      root.constData(),
      [](const char* path, const struct stat*, int, struct FTW*) {
        ::remove(path);  // what cannot go, QTemporaryDir tries again
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

QByteArray FixtureFolder::pathBytes() const { return QFile::encodeName(dir_.path()); }

QByteArray FixtureFolder::File(const QString& name) const {
  return QFile::encodeName(dir_.filePath(name));
}

QByteArray FixtureFolder::Write(const QString& name, const QByteArray& content) const {
  const QString full = dir_.filePath(name);
  QDir().mkpath(QFileInfo(full).path());
  QFile file(full);
  // A file that cannot be opened is left unwritten, but its path is still returned.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
  return QFile::encodeName(full);
}

QByteArray FixtureFolder::Read(const QString& name) const {
  QFile file(dir_.filePath(name));
  // A missing or unreadable file reads as empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tenvik::testing
