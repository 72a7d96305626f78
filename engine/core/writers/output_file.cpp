#include "writers/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>

#include "bridge/error_log.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "writers/engine_files.h"
#include "writers/file_attributes.h"
#include "writers/file_copy.h"
#include "writers/folder_sync.h"
#include "writers/link_target.h"
#include "writers/own_names.h"

namespace tenvik::writers {

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Create(const std::string& path, const char* routine, std::string_view not_opened) {
  Abandon();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (RefusedAsEngineFile(path, routine)) {
    errno = EPERM;
    return false;
  }
  if (Open(path)) return true;
  const int error = errno;
  const std::string record = std::string(not_opened)
                                 .append(": ")
                                 .append(path)
                                 .append(": ")
                                 .append(platform::Reason(error));
  LogError(record.c_str(), "Opening target file", routine);
  errno = error;
  return false;
}

bool OutputFile::Open(const std::string& path) {
  std::string target;
  std::optional<platform::FileStatus> existing;
  if (!FollowLinks(path, target, existing)) return false;
  if (existing && existing->IsFolder()) {
    errno = EISDIR;
    return false;
  }
  path_ = path;
  target_ = std::move(target);
  const bool opened = existing && !existing->IsRegular() ? OpenDirect() : CreateBeside(existing);
  if (!opened) {
    Reset();
    path_.clear();
    return false;
  }
  if (existing) target_id_ = existing->id;
  sink_.emplace(fd_);
  return true;
}

bool OutputFile::CreateBeside(const std::optional<platform::FileStatus>& existing) {
  // A rename would ignore the file's own mode: a file the process may not
  // write is refused, as writing it in place would be. The descriptor stays
  // open to read the attributes the new file takes over.
  int original = -1;
  if (existing) {
    original = platform::Ops().Open(target_.c_str(), O_WRONLY | O_NOCTTY);
    if (original < 0) return false;
  }
  const bool made = MakeTemporary(existing, original);
  if (original >= 0) CloseQuietly(original);
  return made;
}

bool OutputFile::MakeTemporary(const std::optional<platform::FileStatus>& existing, int original) {
  // An existing file's content may be private: the new one is readable by
  // others only once it has the old one's bits.
  const mode_t mode = existing ? 0600 : 0666;
  const std::string folder = platform::FolderToOpen(target_);
  SweepLeftOutputs(folder);
  fd_ = OpenTemporary(folder, kOutputPrefix, mode, temp_);
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  if (!existing) return true;
  // The owner stays where the process may give it back; elsewhere the file
  // becomes the saver's, as a file it made would be. (Before the mode, which
  // a change of owner may clear bits of.)
  if (!platform::RunsAs(existing->owner, existing->group)) {
    platform::Ops().Fchown(fd_, existing->owner, existing->group);
  }
  // An attribute (an access list, a label) that cannot be carried over
  // refuses the save: the previous file stays whole with all it had. Writing
  // it in place instead would keep them, but a failure halfway would then
  // lose the previous content, which no copy backs here. The access list
  // goes before the mode, which then gives back the exact group bits.
  if (!CopyExtendedAttributes(original, fd_) ||
      (platform::Ops().Fchmod(fd_, existing->mode & 07777) != 0 &&
       !platform::NoOwnersOrModesHere(errno))) {
    const int error = errno;
    Abandon();
    errno = error;
    return false;
  }
  return true;
}

bool OutputFile::OpenDirect() {
  // Non-blocking, so that a FIFO without a reader is refused instead of
  // hanging; the writes then wait for the reader as usual.
  fd_ = platform::Ops().Open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) return false;
  platform::MakeBlocking(fd_);
  return true;
}

void OutputFile::Append(std::string_view bytes) {
  if (sink_) sink_->Put(bytes);
}

void OutputFile::AppendNumber(int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Append(std::string_view(digits, static_cast<size_t>(end - digits)));
}

bool OutputFile::Targets(const std::string& path) const {
  platform::FileStatus status;
  return fd_ >= 0 && target_id_ && platform::StatPath(path, status) && status.id == *target_id_;
}

void OutputFile::NoteSearched(const std::string& path) {
  if (!target_searched_ && Targets(path)) target_searched_ = true;
}

std::string OutputFile::Close() {
  if (fd_ < 0) return {};
  const bool direct = temp_.empty();
  std::string failure;
  if (target_searched_) {
    failure = "it is one of the files searched";
  } else if (!sink_->Flush()) {
    failure = platform::Reason(sink_->error());
  } else if (!direct && platform::Ops().Fsync(fd_) != 0) {
    failure = platform::Reason(errno);
  }
  const int closed = platform::Ops().Close(fd_);
  if (failure.empty() && closed != 0) failure = platform::Reason(errno);
  fd_ = -1;
  if (!direct && failure.empty()) {
    if (platform::Ops().Rename(temp_.c_str(), target_.c_str()) == 0) {
      SyncFolderAfterRename(target_, path_, "");
    } else {
      failure = platform::Reason(errno);
    }
  }
  if (!direct && !failure.empty()) platform::Ops().Unlink(temp_.c_str());
  Reset();
  return failure;
}

void OutputFile::Abandon() {
  if (fd_ < 0) return;
  platform::Ops().Close(fd_);
  if (!temp_.empty()) platform::Ops().Unlink(temp_.c_str());
  Reset();
}

void OutputFile::Reset() {
  fd_ = -1;
  sink_.reset();
  temp_.clear();
  target_id_.reset();
  target_searched_ = false;
}

}  // namespace tenvik::writers
