#include "platform/file_types.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tenvik::platform {

namespace {

struct TypeCache {
  // Deque: references handed out stay valid while the cache grows.
  std::deque<FileType> types;
  std::unordered_map<std::string, const FileType*> by_extension;
  std::vector<std::string> icon_names;  // index 0 unused
  std::unordered_map<std::string, int32_t> icon_by_name;
  std::unique_ptr<QMimeDatabase> database;

  int32_t IconIndex(const std::string& icon_name) {
    if (icon_name.empty()) return 0;
    auto [it, added] =
        icon_by_name.emplace(icon_name, static_cast<int32_t>(icon_names.size()));
    if (added) icon_names.push_back(icon_name);
    return it->second;
  }
};

TypeCache& Cache() {
  static TypeCache cache = [] {
    TypeCache c;
    c.icon_names.emplace_back();
    return c;
  }();
  return cache;
}

std::string_view ExtensionOf(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : file_name.substr(dot + 1);
}

FileType LookUp(TypeCache& cache, std::string_view extension) {
  if (!cache.database) cache.database = std::make_unique<QMimeDatabase>();
  // A stand-in name carries only the extension, so every name with that
  // extension gets the same answer.
  const QString probe = extension.empty()
                            ? QStringLiteral("file")
                            : QStringLiteral("file.") + QString::fromUtf8(extension.data(),
                                                                        extension.size());
  const QMimeType mime = cache.database->mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
  FileType type;
  type.name = mime.comment().toStdString();
  QString icon = mime.iconName();
  if (icon.isEmpty()) icon = mime.genericIconName();
  type.icon_index = cache.IconIndex(icon.toStdString());
  type.is_text = mime.inherits(QStringLiteral("text/plain"));
  return type;
}

}  // namespace

const FileType& TypeOfFileName(std::string_view file_name) {
  TypeCache& cache = Cache();
  const std::string extension(ExtensionOf(file_name));
  auto found = cache.by_extension.find(extension);
  if (found != cache.by_extension.end()) return *found->second;
  cache.types.push_back(LookUp(cache, extension));
  const FileType* type = &cache.types.back();
  cache.by_extension.emplace(extension, type);
  return *type;
}

std::string_view IconName(int32_t icon_index) {
  const TypeCache& cache = Cache();
  if (icon_index <= 0 || static_cast<size_t>(icon_index) >= cache.icon_names.size()) return {};
  return cache.icon_names[static_cast<size_t>(icon_index)];
}

}  // namespace tenvik::platform
