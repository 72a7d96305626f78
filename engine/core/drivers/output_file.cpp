/*
 * Writes a run's output file so that the target is replaced in one step. Create opens a uniquely
 * named hidden temp file beside the target, or beside a symbolic link's resolved target. Append
 * buffers the text and flushes it once the buffer reaches a megabyte. Close writes the rest,
 * fsyncs, closes and renames the temp file over the target; on failure it unlinks the temp file
 * and returns the reason. NoteSearched compares device and inode so that a target the run also
 * searched is refused at Close. Discard drops an unfinished temp file and is also run by the
 * destructor and by a second Create.
 */
#include "drivers/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/file_ops.h"

namespace tenvik::drivers {

namespace {

constexpr size_t kFlushSize = 1 << 20;

// ".name.tenvik-PID-N" beside the target: hidden, and plainly not data.
std::string TempPathFor(const std::string& path) {
  // Shared by every OutputFile in the process; together with the pid it gives successive names
  // such as ".out.txt.tenvik-412-0" and then "-1", which the O_EXCL open in Create needs to be
  // unique.
  static std::atomic<unsigned> sequence{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".tenvik-" + std::to_string(::getpid()) + "-" +
         std::to_string(sequence++);
}

}  // namespace

bool FileIdentity(const std::string& path, dev_t& device, ino_t& inode) {
  struct statx info {};
  if (platform::Ops().Statx(AT_FDCWD, path.c_str(), 0, STATX_INO, &info) != 0) return false;
  device = makedev(info.stx_dev_major, info.stx_dev_minor);
  inode = info.stx_ino;
  return true;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(std::string path) {
  Discard();
  if (path.empty()) return false;
  struct statx info {};
  if (platform::Ops().Statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE, &info) == 0 &&
      S_ISDIR(info.stx_mode)) {
    return false;
  }
  // A symbolic link stays: the file it points to gets the new content.
  char resolved[PATH_MAX];
  std::string target = path;
  struct stat link_info {};
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode) &&
      ::realpath(path.c_str(), resolved) != nullptr) {
    target = resolved;
  }
  std::string temp = TempPathFor(target);
  const int fd = platform::Ops().Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = std::move(path);
  target_path_ = std::move(target);
  temp_path_ = std::move(temp);
  // Taken after the temp file exists; when the target does not exist yet, Targets returns false,
  // so no searched file can match it.
  target_exists_ = FileIdentity(target_path_, target_device_, target_inode_);
  return true;
}

void OutputFile::Append(std::string_view bytes) {
  if (fd_ < 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void OutputFile::AppendNumber(int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Append(std::string_view(digits, static_cast<size_t>(end - digits)));
}

bool OutputFile::Targets(const std::string& path) const {
  if (fd_ < 0 || !target_exists_) return false;
  dev_t device;
  ino_t inode;
  return FileIdentity(path, device, inode) && device == target_device_ && inode == target_inode_;
}

void OutputFile::NoteSearched(const std::string& path) {
  if (!target_searched_ && Targets(path)) target_searched_ = true;
}

bool OutputFile::Flush() {
  // After the first failure, later flushes write nothing but still empty the buffer, so Close
  // reports the first errno, or EIO when errno was 0.
  if (write_error_ == 0 && !platform::WriteAll(fd_, buffer_.data(), buffer_.size())) {
    write_error_ = errno ? errno : EIO;
  }
  buffer_.clear();
  return write_error_ == 0;
}

std::string OutputFile::Close() {
  if (fd_ < 0) return {};
  std::string failure;
  // Checked first, so a searched target leaves the target untouched and its temp file unlinked.
  if (target_searched_) {
    failure = "it is one of the files searched";
  } else if (!Flush()) {
    failure = std::strerror(write_error_);
  } else if (platform::Ops().Fsync(fd_) != 0) {
    failure = std::strerror(errno);
  }
  const int close_result = platform::Ops().Close(fd_);
  fd_ = -1;
  // A close failure is reported only when nothing failed before it.
  if (failure.empty() && close_result != 0) failure = std::strerror(errno);
  if (failure.empty() && platform::Ops().Rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
    failure = std::strerror(errno);
  }
  if (!failure.empty()) platform::Ops().Unlink(temp_path_.c_str());
  temp_path_.clear();
  buffer_.clear();
  return failure;
}

void OutputFile::Discard() {
  if (fd_ < 0) return;
  platform::Ops().Close(fd_);
  platform::Ops().Unlink(temp_path_.c_str());
  fd_ = -1;
  temp_path_.clear();
  buffer_.clear();
}

}  // namespace tenvik::drivers
