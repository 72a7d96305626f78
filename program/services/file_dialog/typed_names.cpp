#include "services/file_dialog/typed_names.h"

#include <QDir>

namespace tenvik::program {

namespace {

QString Absolute(QString name, const QString& folder) {
  if (name == QStringLiteral("~") || name.startsWith(QStringLiteral("~/"))) {
    name.replace(0, 1, QDir::homePath());
  }
  if (name.startsWith(QLatin1Char('/'))) return name;
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

QStringList TypedPaths(const QString& text, const QString& folder) {
  QStringList names;
  if (text.contains(QLatin1Char('"'))) {
    // Every other piece between quotes is a name, the last one too while
    // its closing quote is still to be typed: Qt's dialog asks the status
    // of each of them, an empty one (the folder shown) among them.
    const QStringList pieces = text.split(QLatin1Char('"'));
    for (qsizetype at = 1; at < pieces.size(); at += 2) names << pieces[at];
  } else if (!text.isEmpty()) {
    names << text;
  }
  QStringList paths;
  for (const QString& name : names) paths << Absolute(name, folder);
  return paths;
}

bool SpelledAsFolder(const QString& path) {
  return path.endsWith(QLatin1Char('/')) || path.endsWith(QStringLiteral("/.")) ||
         path.endsWith(QStringLiteral("/.."));
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
  if (extension.isEmpty()) return path;
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.contains(QLatin1Char('.')) ? path : path + QLatin1Char('.') + extension;
}

}  // namespace tenvik::program
