/*
 * Gives the dialog its icons and type names from each file's name through a QMimeDatabase matched
 * by extension only. The path that stands in for an unanswered entry gets a warning icon and its
 * own type name instead.
 */
#include "services/file_dialog/named_file_types.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "services/file_dialog/unanswered_entry.h"

namespace tenvik::program {

QMimeType NamedFileTypes::NamedType(const QFileInfo& info) const {
  return types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

namespace {

bool StandsInForUnanswered(const QFileInfo& info) {
  // The empty check comes first so that, while no entry stands in, no path matches.
  return !UnansweredEntry().isEmpty() && info.filePath() == UnansweredEntry();
}

}  // namespace

QIcon NamedFileTypes::icon(const QFileInfo& info) const {
  if (StandsInForUnanswered(info)) {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("network-offline"));
    return themed.isNull() ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning) : themed;
  }
  // Drives and folders keep the provider's standard icons; a file takes its type's themed icon,
  // then its generic icon, then the plain file icon.
  if (info.isRoot()) return icon(QAbstractFileIconProvider::Drive);
  if (info.isDir()) return icon(QAbstractFileIconProvider::Folder);
  const QMimeType named = NamedType(info);
  QIcon themed = QIcon::fromTheme(named.iconName());
  if (themed.isNull()) themed = QIcon::fromTheme(named.genericIconName());
  return themed.isNull() ? icon(QAbstractFileIconProvider::File) : themed;
}

QString NamedFileTypes::type(const QFileInfo& info) const {
  if (StandsInForUnanswered(info)) return UnansweredType();
  // Drives, folders and links that lead nowhere are told as Qt tells them.
  if (info.isDir() || !info.exists()) return QFileIconProvider::type(info);
  const QMimeType named = NamedType(info);
  return named.comment().isEmpty() ? named.name() : named.comment();
}

}  // namespace tenvik::program
