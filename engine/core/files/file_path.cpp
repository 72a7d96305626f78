#include "files/file_path.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "files/content_stream.h"
#include "files/control_bytes.h"
#include "platform/content_buffer.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/file_types.h"
#include "platform/trash.h"

namespace tenvik {

namespace {

constexpr size_t kLoadBlock = 50'000;
constexpr size_t kTextSniffBytes = 4096;  // what decides a file whose name says nothing
constexpr size_t kBlocksPerRead = 4;

enum class ReadEnd {
  kFull,
  kFailed,      // errno says why
  kEndedEarly,  // the file holds fewer bytes than its listed size now
};

// Reads exactly `size` bytes.
ReadEnd ReadExactly(int fd, char* into, size_t size) {
  while (size > 0) {
    const ssize_t n = platform::Ops().Read(fd, into, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadEnd::kFailed;
    if (n == 0) return ReadEnd::kEndedEarly;
    into += n;
    size -= static_cast<size_t>(n);
  }
  return ReadEnd::kFull;
}

}  // namespace

struct FilePath::LoadState : Reporter {
  LoadState() : Reporter(FilePath::throttle_counters()) {}

  // A buffer of at least `bytes`, left as it was (never zero-filled: the
  // load overwrites it); null when memory runs out. One much larger than
  // needed is given back first.
  char* BufferOf(size_t bytes) {
    if (buffer.capacity() > kKeptBuffer && buffer.capacity() / 4 > bytes) Release();
    Forget();
    return buffer.Reserve(bytes);
  }
  void Forget() {
    length = 0;
    has_content = false;
    streamed = false;
    control_at = -1;
    control_byte = 0;
    stamp.reset();
  }
  // Records why a load failed and gives the load's answer.
  int64_t Fail(LoadFailure why, int error) {
    outcome.failure = why;
    outcome.error = error;
    return -1;
  }
  void Release() {
    Forget();
    buffer.Release();
  }

  platform::ContentBuffer buffer;
  size_t length = 0;  // the content's bytes; a NUL follows them
  bool has_content = false;
  bool streamed = false;    // the bytes went through a stream; `length` of them
  int64_t control_at = -1;  // a streamed file's first control byte, when noted
  uint8_t control_byte = 0;
  std::optional<platform::FileStamp> stamp;  // of the loaded content
  LoadOutcome outcome;                       // of the last load
};

ThrottleCounters& FilePath::throttle_counters() {
  static ThrottleCounters counters;
  return counters;
}

FilePath::FilePath() = default;
FilePath::FilePath(std::string_view path) { SetPath(path); }
FilePath::FilePath(FilePath&&) noexcept = default;
FilePath& FilePath::operator=(FilePath&&) noexcept = default;
FilePath::~FilePath() = default;

int32_t FilePath::SetPath(std::string_view text) {
  if (text.empty()) return 0;
  if (text.find("//") == std::string_view::npos) {
    path_.assign(text);  // the usual path: nothing to squeeze, the old capacity reused
  } else {
    std::string path;
    path.reserve(text.size());
    for (char c : text) {
      if (c == '/' && !path.empty() && path.back() == '/') continue;
      path.push_back(c);
    }
    path_ = std::move(path);
  }
  const size_t slash = path_.rfind('/');
  last_slash_ = slash == std::string::npos ? kNoSlash : static_cast<uint32_t>(slash);
  ForgetInformation();
  ForgetContent();
  return 1;
}

void FilePath::ForgetInformation() {
  attributes_ = 0;
  size_ = creation_time_ = access_time_ = write_time_ = 0;
  type_ = nullptr;
  type_read_ = icon_read_ = trashed_ = false;
}

std::string_view FilePath::folder() const {
  if (last_slash_ == kNoSlash) return {};
  if (last_slash_ == 0) return std::string_view(path_).substr(0, 1);  // the root
  return std::string_view(path_).substr(0, last_slash_);
}

std::string_view FilePath::name() const {
  if (last_slash_ == kNoSlash) return path_;
  return std::string_view(path_).substr(last_slash_ + 1);
}

std::string_view FilePath::base_name() const {
  const std::string_view n = name();
  const size_t dot = n.rfind('.');
  return dot == std::string_view::npos ? n : n.substr(0, dot);
}

std::string_view FilePath::extension() const {
  const size_t dot = path_.rfind('.');
  if (dot == std::string::npos) return {};
  return std::string_view(path_).substr(dot + 1);
}

int32_t FilePath::Info() {
  attributes_ = 0;
  size_ = creation_time_ = access_time_ = write_time_ = 0;
  platform::FileStatus stat;
  if (!platform::StatListed(path_.c_str(), name(), stat)) return 0;
  attributes_ = stat.attributes;
  size_ = stat.size;
  creation_time_ = stat.creation_time;
  access_time_ = stat.access_time;
  write_time_ = stat.write_time;
  return 1;
}

void FilePath::SetInfo(const FileInfo& info) {
  attributes_ = info.attributes;
  size_ = info.size;
  creation_time_ = info.creation_time;
  access_time_ = info.access_time;
  write_time_ = info.write_time;
}

int32_t FilePath::Icon() {
  icon_read_ = false;
  if (path_.empty()) return 0;
  type_ = &platform::TypeOfFileName(name());
  icon_read_ = true;
  return type_->icon_index != 0 ? 1 : 0;
}

int32_t FilePath::Type() {
  type_read_ = false;
  if (path_.empty()) return 0;
  type_ = &platform::TypeOfFileName(name());
  type_read_ = true;
  return type_->name.empty() ? 0 : 1;
}

const std::string* FilePath::type_name() const {
  return type_read_ && type_ != nullptr && !type_->name.empty() ? &type_->name : nullptr;
}

int32_t FilePath::icon_index() const {
  return icon_read_ && type_ != nullptr ? type_->icon_index : 0;
}

int32_t FilePath::Exists() const {
  return !path_.empty() && platform::KindOf(path_.c_str()) != platform::EntryKind::Missing;
}

int32_t FilePath::IsFolder() const {
  return !path_.empty() && platform::KindOf(path_.c_str()) == platform::EntryKind::Folder;
}

int32_t FilePath::IsFile() const {
  return !path_.empty() && platform::KindOf(path_.c_str()) == platform::EntryKind::Regular;
}

int32_t FilePath::IsText() const {
  return !path_.empty() && platform::TypeOfFileName(name()).is_text ? 1 : 0;
}

int32_t FilePath::IsTextByNameOrContent() const {
  if (path_.empty()) return 0;
  const platform::FileType& type = platform::TypeOfFileName(name());
  if (type.is_text || type.named) return type.is_text ? 1 : 0;
  // A FIFO or device is never opened: it could block or never end.
  if (platform::KindOf(path_.c_str()) != platform::EntryKind::Regular) return 0;
  const int fd = platform::Ops().Open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  char block[kTextSniffBytes];
  ssize_t n;
  do {
    n = platform::Ops().Read(fd, block, sizeof block);
  } while (n < 0 && errno == EINTR);
  platform::Ops().Close(fd);
  if (n < 0) return 0;
  return FirstControlByte(std::string_view(block, static_cast<size_t>(n))) == std::string_view::npos
             ? 1
             : 0;
}

int32_t FilePath::IsInRecycleBin() {
  trashed_ = !path_.empty() && platform::IsInTrash(path_);
  return trashed_ ? 1 : 0;
}

int32_t FilePath::CreateFolders() const {
  const std::string_view folder_path = folder();
  if (folder_path.empty() || folder_path.front() != '/') return 0;
  std::string part;
  size_t start = 1;
  while (start <= folder_path.size()) {
    size_t end = folder_path.find('/', start);
    if (end == std::string_view::npos) end = folder_path.size();
    part.assign(folder_path.substr(0, end));
    if (end > start && platform::KindOf(part.c_str()) != platform::EntryKind::Folder) {
      if (platform::Ops().Mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return 0;
      if (platform::KindOf(part.c_str()) != platform::EntryKind::Folder) return 0;
    }
    start = end + 1;
  }
  return 1;
}

FilePath::LoadState& FilePath::Loading() {
  if (!load_) load_ = std::make_unique<LoadState>();
  return *load_;
}

void FilePath::SetInterruptHook(InterruptHook hook) { Loading().SetInterruptHook(hook); }
void FilePath::SetProgressHook(ProgressHook hook) { Loading().SetProgressHook(hook); }
void FilePath::UseCounters(ThrottleCounters& counters) { Loading().UseCounters(counters); }
int32_t FilePath::PollWith(uint32_t threshold) {
  return load_ ? load_->PollWith(threshold) : 0;
}

bool FilePath::HasContent() const { return load_ && load_->has_content; }
bool FilePath::Streamed() const { return load_ && load_->streamed; }

std::string_view FilePath::content() const {
  return HasContent() ? std::string_view(load_->buffer.data(), load_->length) : std::string_view{};
}

std::optional<platform::FileStamp> FilePath::load_stamp() const {
  return HasContent() ? load_->stamp : std::nullopt;
}

void FilePath::DropContent() {
  if (load_) load_->Release();
}

void FilePath::ForgetContent() {
  // A path that loads file after file reuses one buffer, of any size: the
  // next load gives back one far larger than it needs.
  if (load_) load_->Forget();
}

bool LoadOutcome::RanOutOfResources() const {
  if (failure == LoadFailure::kNoMemory) return true;
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

LoadOutcome FilePath::load_outcome() const { return load_ ? load_->outcome : LoadOutcome{}; }

FilePath::LoadStatus FilePath::StatForLoad() const {
  LoadStatus listed;
  listed.found = loads_past_cache_ ? platform::StatToLoad(path_.c_str(), name(), listed.status)
                                   : platform::StatListed(path_.c_str(), name(), listed.status);
  listed.error = listed.found ? 0 : errno;
  return listed;
}

int64_t FilePath::Load(ContentStream* stream) { return LoadWith(StatForLoad(), stream); }

int64_t FilePath::LoadWith(const LoadStatus& listed, ContentStream* stream) {
  const platform::FileStatus& stat = listed.status;
  ForgetContent();
  LoadState& state = Loading();
  state.outcome = LoadOutcome{};
  if (!listed.found) {
    Info();
    return state.Fail(LoadFailure::kNotFound, listed.error);
  }
  attributes_ = stat.attributes;
  size_ = stat.size;
  creation_time_ = stat.creation_time;
  access_time_ = stat.access_time;
  write_time_ = stat.write_time;
  state.outcome.listed_size = size_;
  // A FIFO, socket or device is never opened: reading it could block or never end.
  if (!stat.IsRegular()) return state.Fail(LoadFailure::kNotRegular, 0);
  if (size_ == 0) return 0;
  if (size_ > kLargestLoad) return state.Fail(LoadFailure::kTooLarge, 0);

  const int fd = platform::Ops().Open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return state.Fail(LoadFailure::kNotOpened, errno);
  const size_t size = static_cast<size_t>(size_);
  if (stream != nullptr && !stream->Begin(size)) stream = nullptr;
  char* const content = stream != nullptr ? nullptr : state.BufferOf(size + 1);
  auto fail = [&](LoadFailure why, int error) {
    state.Release();
    platform::Ops().Close(fd);
    return state.Fail(why, error);
  };
  if (stream == nullptr && content == nullptr) return fail(LoadFailure::kNoMemory, ENOMEM);
  // Reads `bytes` more: into the content at `offset`, or through the stream.
  auto read = [&](size_t offset, size_t bytes) {
    if (stream == nullptr) return ReadExactly(fd, content + offset, bytes);
    for (size_t left = bytes; left > 0;) {
      const std::span<char> room = stream->Room();
      const size_t piece = std::min(left, room.size());
      if (const ReadEnd end = ReadExactly(fd, room.data(), piece); end != ReadEnd::kFull) {
        return end;
      }
      if (stream->ChecksText() && state.control_at < 0) {
        const size_t at = FirstControlByte(std::string_view(room.data(), piece));
        if (at != std::string_view::npos) {
          state.control_at = static_cast<int64_t>(offset + (bytes - left) + at);
          state.control_byte = static_cast<uint8_t>(room[at]);
        }
      }
      stream->Filled(piece);
      left -= piece;
    }
    return ReadEnd::kFull;
  };
  // The host sees a poll and a progress step after every full block, in
  // order, while several blocks come in one read: fewer calls, same reports.
  const size_t blocks = size / kLoadBlock;
  const size_t rest = size % kLoadBlock;
  const auto total = static_cast<uint32_t>(blocks + 1);
  state.ProgressLoading(0, total);
  size_t block = 0;
  do {
    const size_t batch = std::min(kBlocksPerRead, blocks - block);
    const bool last_read = block + batch == blocks;
    const size_t bytes = batch * kLoadBlock + (last_read ? rest : 0);
    switch (read(block * kLoadBlock, bytes)) {
      case ReadEnd::kFull: break;
      case ReadEnd::kFailed: return fail(LoadFailure::kNotRead, errno);
      // Told apart from a failed read: nothing is wrong with the file, it
      // changed, and a later run may read it whole.
      case ReadEnd::kEndedEarly: return fail(LoadFailure::kChanged, 0);
    }
    for (const size_t end = block + batch; block < end; ++block) {
      if (state.PollWith(1) != 0) return fail(LoadFailure::kInterrupted, 0);
      state.ProgressLoading(static_cast<uint32_t>(block), total);
    }
  } while (block < blocks);
  state.ProgressLoading(total, total);
  platform::Ops().Close(fd);
  state.length = size;
  if (stream != nullptr) {
    state.streamed = true;
  } else {
    content[size] = '\0';
    state.has_content = true;
  }
  // Taken before the file was opened, so a change made while it was read
  // shows as a changed stamp instead of going unnoticed.
  state.stamp = stat.stamp();
  return static_cast<int64_t>(size);
}

int64_t FilePath::ControlCharacterPosition(uint8_t* byte) {
  if (!HasContent() && !Streamed()) return -1;
  LoadState& state = *load_;
  const size_t length = state.length;
  const auto total = static_cast<uint32_t>(length > UINT32_MAX ? UINT32_MAX : length);
  state.ProgressLoading(0, total);
  int64_t position = state.control_at;
  if (!state.streamed) {
    const size_t at = FirstControlByte(content());
    position = at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
    if (position >= 0) state.control_byte = static_cast<uint8_t>(content()[at]);
  }
  state.ProgressLoading(1, 1);
  if (byte != nullptr && position >= 0) *byte = state.control_byte;
  return position;
}

}  // namespace tenvik
