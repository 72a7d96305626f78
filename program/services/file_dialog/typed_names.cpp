#include "services/file_dialog/typed_names.h"

#include <QDir>
#include <QRegularExpression>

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
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match : quoted.globalMatch(text)) names << match.captured(1);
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
