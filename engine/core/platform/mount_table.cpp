#include "platform/mount_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "tenvik130/answering_file_systems.h"

namespace tenvik::platform {

namespace {

std::mutex& ReplacedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string>& ReplacedText() {
  static std::optional<std::string> text;
  return text;
}

// Read with the system's own calls: a test's file operations count the
// engine's calls in order, and this read is none of a run's files.
std::string ReadWhole(const char* name) {
  std::string text;
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The table writes a blank, a tab, a line break and a backslash of a path
// as an octal escape ("\040").
std::string Unescaped(std::string_view field) {
  const auto octal = [&](size_t at) { return field[at] >= '0' && field[at] <= '7'; };
  std::string text;
  text.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    text += field[i];
  }
  return text;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ' ') continue;
    fields.push_back(line.substr(from, i - from));
    from = i + 1;
  }
  return fields;
}

std::string_view Parent(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

}  // namespace

MountTable MountTable::Current() {
  {
    std::lock_guard lock(ReplacedMutex());
    if (ReplacedText()) return Parse(*ReplacedText());
  }
  return Parse(ReadWhole("/proc/self/mountinfo"));
}

MountTable MountTable::Parse(std::string_view mountinfo) {
  MountTable table;
  while (!mountinfo.empty()) {
    const size_t end = mountinfo.find('\n');
    const std::string_view line = mountinfo.substr(0, end);
    mountinfo = end == std::string_view::npos ? std::string_view() : mountinfo.substr(end + 1);
    // "id parent dev root point options [tags...] - type source options"
    const std::vector<std::string_view> fields = Fields(line);
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 5 || dash + 1 >= fields.size()) continue;
    Mount mount;
    for (const char c : fields[0]) {
      if (c < '0' || c > '9') break;
      mount.id = (mount.id < 0 ? 0 : mount.id * 10) + (c - '0');
    }
    mount.point = Unescaped(fields[4]);
    mount.type = Unescaped(fields[dash + 1]);
    if (dash + 2 < fields.size()) mount.source = Unescaped(fields[dash + 2]);
    if (dash + 3 < fields.size()) mount.options = Unescaped(fields[dash + 3]);
    table.mounts_.push_back(std::move(mount));
  }
  table.Index();
  return table;
}

MountTable& MountTable::operator=(MountTable&& other) noexcept {
  // The index points into the mounts, whose elements a move keeps in place.
  mounts_ = std::move(other.mounts_);
  at_point_ = std::move(other.at_point_);
  quiet_ = std::move(other.quiet_);
  return *this;
}

void MountTable::Index() {
  at_point_.clear();
  for (const Mount& mount : mounts_) at_point_[mount.point] = &mount;  // the latest wins
  // The rule sees each entry as the shared header spells it; an overlay's
  // layers are placed among them.
  std::vector<MountedFileSystem> entries;
  entries.reserve(mounts_.size());
  for (const Mount& mount : mounts_) {
    entries.push_back({mount.point, mount.type, mount.source, mount.options});
  }
  const auto place = [&](std::string_view path) -> const MountedFileSystem* {
    const Mount* under = MountOf(path);
    return under == nullptr ? nullptr : &entries[static_cast<size_t>(under - mounts_.data())];
  };
  quiet_.clear();
  for (size_t i = 0; i < mounts_.size(); ++i) {
    mounts_[i].answers_like_a_disk = AnswersLikeADisk(entries[i], place);
    if (!mounts_[i].answers_like_a_disk && MountAt(mounts_[i].point) == &mounts_[i]) {
      quiet_.push_back(&mounts_[i]);
    }
  }
}

const Mount* MountTable::MountAt(std::string_view path) const {
  const auto found = at_point_.find(path);
  return found == at_point_.end() ? nullptr : found->second;
}

const Mount* MountTable::MountOf(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  for (std::string_view at = path; !at.empty(); at = Parent(at)) {
    if (const Mount* mount = MountAt(at)) return mount;
    if (at == "/") break;
  }
  return nullptr;
}

void SetMountTableText(std::optional<std::string> mountinfo) {
  std::lock_guard lock(ReplacedMutex());
  ReplacedText() = std::move(mountinfo);
}

}  // namespace tenvik::platform
