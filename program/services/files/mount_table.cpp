#include "services/files/mount_table.h"

#include <QFile>
#include <functional>

namespace tenvik::program {

namespace {

std::optional<QByteArray>& ReplacedText() {
  static std::optional<QByteArray> text;
  return text;
}

// The table writes a blank, a tab, a line break and a backslash of a path
// as an octal escape ("\040").
QByteArray Unescaped(const QByteArray& field) {
  QByteArray path;
  path.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && code < 256) {
        path += char(code);
        i += 3;
        continue;
      }
    }
    path += field[i];
  }
  return path;
}

// The paths an overlay's options name as its layers: "lowerdir=a:b" (a
// "::" before data-only layers) and "upperdir=c", each as the table
// writes it (octal escapes) and as the mount was given it (a backslash
// before a ":", a "," or a backslash that belongs to a path).
QList<QByteArray> LayerPaths(const QByteArray& options) {
  QList<QByteArray> paths;
  for (const QByteArray& option : options.split(',')) {
    const QByteArray value = Unescaped(option);
    const bool lower = value.startsWith("lowerdir=") || value.startsWith("lowerdir+=");
    if (!lower && !value.startsWith("upperdir=") && !value.startsWith("datadir+=")) continue;
    QByteArray path;
    for (qsizetype i = value.indexOf('=') + 1; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) {
        path += value[++i];
      } else if (value[i] == ':' && lower) {
        if (!path.isEmpty()) paths << path;
        path.clear();
      } else {
        path += value[i];
      }
    }
    if (!path.isEmpty()) paths << path;
  }
  return paths;
}

bool Covers(const QByteArray& point, const QByteArray& path) {
  if (point == "/") return path.startsWith('/');
  return path == point || (path.startsWith(point) && path[point.size()] == '/');
}

}  // namespace

MountTable MountTable::Current() {
  if (ReplacedText()) return Parse(*ReplacedText());
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Parse(file.readAll());
}

MountTable MountTable::Parse(const QByteArray& mountinfo) {
  MountTable table;
  QList<QList<QByteArray>> layer_paths;
  for (const QByteArray& line : mountinfo.split('\n')) {
    // "id parent dev root point options [tags...] - type source options"
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-", 6);
    if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size()) continue;
    const QByteArray source = dash + 2 < fields.size() ? Unescaped(fields[dash + 2]) : QByteArray();
    table.mounts_.append({Unescaped(fields[4]), fields[dash + 1], source, fields[0].toInt(), {}});
    const bool overlay = fields[dash + 1] == "overlay" && dash + 3 < fields.size();
    layer_paths.append(overlay ? LayerPaths(fields[dash + 3]) : QList<QByteArray>());
  }
  // Each overlay's layers, by the table as it was read; an overlay over
  // another, by that one's layers.
  const std::function<std::vector<Mount>(qsizetype, int)> layers_of = [&](qsizetype at, int depth) {
    std::vector<Mount> layers;
    for (const QByteArray& path : layer_paths[at]) {
      const Mount* under = table.Find(path);
      if (under == nullptr || under->id == table.mounts_[at].id) continue;
      const qsizetype under_at = under - table.mounts_.constData();
      if (!layer_paths[under_at].isEmpty() && depth < 8) {
        for (Mount& deeper : layers_of(under_at, depth + 1)) layers.push_back(std::move(deeper));
      } else {
        layers.push_back(*under);
      }
    }
    return layers;
  };
  QList<std::vector<Mount>> layers;
  for (qsizetype at = 0; at < table.mounts_.size(); ++at) layers.append(layers_of(at, 0));
  for (qsizetype at = 0; at < table.mounts_.size(); ++at) table.mounts_[at].layers = std::move(layers[at]);
  return table;
}

const Mount* MountTable::Find(const QByteArray& path) const {
  const Mount* found = nullptr;
  for (const Mount& mount : mounts_) {
    if (!Covers(mount.point, path)) continue;
    if (found == nullptr || mount.point.size() >= found->point.size()) found = &mount;
  }
  return found;
}

std::optional<Mount> MountTable::MountOf(const QByteArray& path) const {
  const Mount* found = Find(path);
  if (found == nullptr) return std::nullopt;
  return *found;
}

void SetMountTableText(std::optional<QByteArray> mountinfo) { ReplacedText() = std::move(mountinfo); }

}  // namespace tenvik::program
