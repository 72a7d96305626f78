#include "services/file_dialog/named_file_types.h"

#include <QIcon>

namespace tenvik::program {

QMimeType NamedFileTypes::NamedType(const QFileInfo& info) const {
  return types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

QIcon NamedFileTypes::icon(const QFileInfo& info) const {
  if (info.isRoot()) return icon(QAbstractFileIconProvider::Drive);
  if (info.isDir()) return icon(QAbstractFileIconProvider::Folder);
  const QMimeType named = NamedType(info);
  QIcon themed = QIcon::fromTheme(named.iconName());
  if (themed.isNull()) themed = QIcon::fromTheme(named.genericIconName());
  return themed.isNull() ? icon(QAbstractFileIconProvider::File) : themed;
}

QString NamedFileTypes::type(const QFileInfo& info) const {
  // Drives, folders and links that lead nowhere are told as Qt tells them.
  if (info.isDir() || !info.exists()) return QFileIconProvider::type(info);
  const QMimeType named = NamedType(info);
  return named.comment().isEmpty() ? named.name() : named.comment();
}

}  // namespace tenvik::program
