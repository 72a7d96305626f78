/*
 * Builds the mount list from /proc/self/mountinfo, or from test text when some is set. Parsing
 * fills each Mount, then `JudgeAnswers` applies the engine's rule to every mount and collects each
 * overlay's layers; both steps need the whole list. `MountOf` answers the covering mount with the
 * longest point.
 */
#include "services/files/mount_table.h"

#include <QFile>
#include <algorithm>
#include <string_view>
#include <vector>

#include "tenvik130/answering_file_systems.h"

namespace tenvik::program {

namespace {

// A function-local static set by `SetMountTableText`. While it holds text, `Current` never opens
// /proc.
std::optional<QByteArray>& ReplacedText() {
  static std::optional<QByteArray> text;
  return text;
}

// The table writes a blank, a tab, a line break and a backslash of a path
// as an octal escape ("\040").
QByteArray Unescaped(const QByteArray& field) {
  // "\040" becomes a blank, since octal 40 is 32. A backslash whose next three bytes do not read
  // as an octal number below 256 ("\777" is 511) is copied as it stands.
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

bool Covers(const QByteArray& point, const QByteArray& path) {
  // "/" covers every absolute path. "/mnt" covers "/mnt" and "/mnt/x" but not "/mnt2", because the
  // byte after the point must be '/'.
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
  for (const QByteArray& line : mountinfo.split('\n')) {
    // "id parent dev root point options [tags...] - type source options"
    const QList<QByteArray> fields = line.split(' ');
    // The search starts at field 6 because the optional tags follow the six fixed fields. Lines
    // without a dash, including the empty one after the last line break, are skipped. For "22 1
    // 8:1 / /home rw shared:1 - ext4 /dev/sda1 rw" the result is point /home, type ext4, source
    // /dev/sda1, id 22 and options rw.
    const qsizetype dash = fields.indexOf("-", 6);
    if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size()) continue;
    const QByteArray source = dash + 2 < fields.size() ? Unescaped(fields[dash + 2]) : QByteArray();
    const QByteArray options = dash + 3 < fields.size() ? Unescaped(fields[dash + 3]) : QByteArray();
    // The disk judgement and the layers are placeholders here; `JudgeAnswers` sets both once every
    // line is read.
    table.mounts_.append({Unescaped(fields[4]), fields[dash + 1], source, fields[0].toInt(), options, true, {}});
  }
  table.JudgeAnswers();
  return table;
}

void MountTable::JudgeAnswers() {
  // The views borrow the bytes of `mounts_`, so only the judgement and the layer fields of a mount
  // may change while `entries` is in use.
  const auto view = [](const QByteArray& bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); };
  std::vector<MountedFileSystem> entries;
  entries.reserve(size_t(mounts_.size()));
  for (const Mount& mount : mounts_) {
    entries.push_back({view(mount.point), view(mount.type), view(mount.source), view(mount.options)});
  }
  // An overlay's layers are placed among the same entries.
  const auto place = [&](std::string_view path) -> const MountedFileSystem* {
    const std::optional<Mount> under = MountOf(QByteArray(path.data(), qsizetype(path.size())));
    if (!under) return nullptr;
    for (qsizetype i = mounts_.size() - 1; i >= 0; --i) {
      if (mounts_[i].id == under->id && mounts_[i].point == under->point) return &entries[size_t(i)];
    }
    return nullptr;
  };
  for (qsizetype i = 0; i < mounts_.size(); ++i) {
    mounts_[i].answers_like_a_disk = AnswersLikeADisk(entries[size_t(i)], place);
  }
  // Each overlay's layers, so that each one that may not answer is asked
  // for itself: an overlay's own figures come from one layer only.
  const auto layers_of = [&](const auto& self, qsizetype at, int depth) -> std::vector<Mount> {
    std::vector<Mount> layers;
    if (mounts_[at].type != "overlay" || depth > 8) return layers;
    ForEachOverlayLayer(view(mounts_[at].options), [&](std::string_view path) {
      const MountedFileSystem* under = place(path);
      if (under == nullptr || under->point == entries[size_t(at)].point) return;
      const qsizetype under_at = qsizetype(under - entries.data());
      if (mounts_[under_at].type == "overlay") {
        for (Mount& deeper : self(self, under_at, depth + 1)) layers.push_back(std::move(deeper));
      } else {
        layers.push_back(mounts_[under_at]);
      }
    });
    return layers;
  };
  for (qsizetype i = 0; i < mounts_.size(); ++i) mounts_[i].layers = layers_of(layers_of, i, 0);
}

std::optional<Mount> MountTable::MountOf(const QByteArray& path) const {
  const Mount* found = nullptr;
  for (const Mount& mount : mounts_) {
    if (!Covers(mount.point, path)) continue;
    // `>=` lets a later mount at an equally long point win, which is the one mounted over the
    // other. For "/home/a", the mount at "/home" beats the one at "/".
    if (found == nullptr || mount.point.size() >= found->point.size()) found = &mount;
  }
  if (found == nullptr) return std::nullopt;
  return *found;
}

bool MountTable::AllAnswerLikeADisk() const {
  // An empty table answers true.
  return std::all_of(mounts_.cbegin(), mounts_.cend(), [](const Mount& mount) { return mount.answers_like_a_disk; });
}

// Passing std::nullopt makes `Current` read /proc again.
void SetMountTableText(std::optional<QByteArray> mountinfo) { ReplacedText() = std::move(mountinfo); }

}  // namespace tenvik::program
