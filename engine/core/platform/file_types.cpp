/*
 * Gives a file name's type from the shared MIME database and keeps every answer in one
 * process-wide cache. TypeOfFileName first asks the name globs, built from every MIME type's
 * patterns, whether the whole name matters. If it does, the answer is cached under that match key
 * plus the extension; otherwise it is cached under the extension alone and the database is asked
 * about a probe name. LookUp turns a MIME type into a FileType and forces the engine's own
 * extensions to text. IconIndex interns icon names, so IconName can map an index back to its name.
 */
#include "platform/file_types.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/name_globs.h"
#include "text/ascii.h"

namespace tenvik::platform {

namespace {

// Text whatever the database says: the system's own list, result and report
// files, and the usual configuration files.
constexpr std::string_view kTextExtensions[] = {"sfl", "rsl",  "rep", "rlt",
                                                "ini", "conf", "cfg", "properties"};

bool IsOwnTextExtension(std::string_view extension) {
  for (std::string_view own : kTextExtensions) {
    if (EqualFolded(extension, own)) return true;
  }
  return false;
}

struct TypeCache {
  // Deque: references handed out stay valid while the cache grows.
  std::deque<FileType> types;
  // Keyed by the extension exactly as written, so "TXT" and "txt" are separate entries.
  std::unordered_map<std::string, const FileType*> by_extension;
  // Keyed by the glob match key with the extension appended.
  std::unordered_map<std::string, const FileType*> by_name_key;
  std::vector<std::string> icon_names;  // index 0 unused
  std::unordered_map<std::string, int32_t> icon_by_name;
  std::unique_ptr<QMimeDatabase> database;
  NameGlobs name_globs;

  // The globs are filled in the same step that makes the database, so MatchKey sees every pattern;
  // for this reason TypeOfFileName calls Database before it matches.
  QMimeDatabase& Database() {
    if (!database) {
      database = std::make_unique<QMimeDatabase>();
      for (const QMimeType& mime : database->allMimeTypes()) {
        for (const QString& glob : mime.globPatterns()) name_globs.Add(glob.toStdString());
      }
    }
    return *database;
  }

  int32_t IconIndex(const std::string& icon_name) {
    if (icon_name.empty()) return 0;
    // A new name gets the table's current size as its index, and a name already seen gets its old
    // one: the first icon after the unused slot gets 1, and asking for it again gives 1 again.
    auto [it, added] = icon_by_name.emplace(icon_name, static_cast<int32_t>(icon_names.size()));
    if (added) icon_names.push_back(icon_name);
    return it->second;
  }

  const FileType* Keep(FileType type) {
    types.push_back(std::move(type));
    return &types.back();
  }
};

TypeCache& Cache() {
  // Slot 0 holds an empty name, so real icons are numbered from 1.
  static TypeCache cache = [] {
    TypeCache c;
    c.icon_names.emplace_back();
    return c;
  }();
  return cache;
}

// The text after the last dot: "a.tar.gz" gives "gz", ".bashrc" gives "bashrc", and "README" gives
// an empty view.
std::string_view ExtensionOf(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : file_name.substr(dot + 1);
}

// What the database says of `probe`, a name standing for every name with
// the same answer.
FileType LookUp(TypeCache& cache, const QString& probe, std::string_view extension) {
  QMimeDatabase& database = cache.Database();
  QMimeType mime = database.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
  FileType type;
  // Qt answers its default type when no glob matches, so `named` is false exactly then.
  type.named = !mime.isDefault();
  type.is_text = mime.inherits(QStringLiteral("text/plain"));
  if (IsOwnTextExtension(extension)) {
    // An own extension the database does not know takes text/plain's description and icon; a known
    // type keeps its own description but still counts as text.
    if (!type.named) mime = database.mimeTypeForName(QStringLiteral("text/plain"));
    type.named = type.is_text = true;
  }
  type.name = mime.comment().toStdString();
  QString icon = mime.iconName();
  if (icon.isEmpty()) icon = mime.genericIconName();
  type.icon_index = cache.IconIndex(icon.toStdString());
  return type;
}

}  // namespace

const FileType& TypeOfFileName(std::string_view file_name) {
  TypeCache& cache = Cache();
  cache.Database();
  const std::string_view extension = ExtensionOf(file_name);
  // The few names a whole-name glob matches are asked about by their name.
  std::string key = cache.name_globs.MatchKey(file_name);
  if (!key.empty()) {
    // The extension keeps apart names that share a match key but end differently.
    key.append(extension);
    auto found = cache.by_name_key.find(key);
    if (found != cache.by_name_key.end()) return *found->second;
    const QString name =
        QString::fromUtf8(file_name.data(), static_cast<qsizetype>(file_name.size()));
    const FileType* type = cache.Keep(LookUp(cache, name, extension));
    cache.by_name_key.emplace(std::move(key), type);
    return *type;
  }
  // Every other name with this extension gets the same answer: a stand-in
  // name carries only the extension.
  const std::string extension_key(extension);
  auto found = cache.by_extension.find(extension_key);
  if (found != cache.by_extension.end()) return *found->second;
  // For example, "notes.Sfl" probes "file.Sfl", and a name without a dot probes "file".
  const QString probe =
      extension.empty()
          ? QStringLiteral("file")
          : QStringLiteral("file.") +
                QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
  const FileType* type = cache.Keep(LookUp(cache, probe, extension));
  cache.by_extension.emplace(extension_key, type);
  return *type;
}

std::string_view IconName(int32_t icon_index) {
  const TypeCache& cache = Cache();
  // Index 0 is the empty slot; a negative index or one past the table has no name either.
  if (icon_index <= 0 || static_cast<size_t>(icon_index) >= cache.icon_names.size()) return {};
  return cache.icon_names[static_cast<size_t>(icon_index)];
}

}  // namespace tenvik::platform
