/*
 * Checks whether a path names a file, matching wildcard names against the folder's listing, and
 * cuts text at its first NUL.
 */
#include "services/general/file_presence.h"

#include <QDir>
#include <QFileInfo>

#include "services/errors/report_error.h"

namespace tenvik::program {

bool IsFilePresent(const QString& path) {
  return Trapped({"modGeneral", "IsFilePresent", "Error Checking For File Presence"}, false, [&] {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    QString pattern = info.fileName();
    // A name without * or ? is checked directly, and a folder of that name does not count.
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))) {
      return info.exists() && !info.isDir();
    }
    // QDir's filter "*.*" would skip names without a dot, so it is widened to "*".
    if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    const QDir folder = info.dir();
    return !folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
  });
}

QString StripNulls(QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  return text;
}

}  // namespace tenvik::program
