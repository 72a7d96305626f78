#include "writers/grouped_append.h"

#include <cerrno>

#include "platform/file_ops.h"
#include "writers/file_copy.h"
#include "writers/folder_sync.h"

namespace tenvik::writers {

GroupedAppend::~GroupedAppend() {
  if (fd_ >= 0) CloseQuietly(fd_);
}

bool GroupedAppend::Append(const std::string& path, std::string_view bytes, uint64_t& ticket) {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) {
    fd_ = OpenForAppend(path, size_);
    if (fd_ < 0) return false;
    path_ = path;
    durable_size_ = size_;
  }
  if (!platform::WriteAll(fd_, bytes.data(), bytes.size())) {
    CutBack(fd_, size_);
    return false;
  }
  size_ += bytes.size();
  ticket = next_ticket_++;
  return true;
}

bool GroupedAppend::Flush(uint64_t ticket) {
  std::unique_lock lock(mutex_);
  while (ticket >= durable_) {
    if (flushing_) {
      flushed_.wait(lock);
    } else {
      FlushGroup(lock);
    }
  }
  for (const Failure& failure : failures_) {
    if (ticket >= failure.from && ticket < failure.to) {
      errno = failure.error;
      return false;
    }
  }
  return true;
}

void GroupedAppend::FlushGroup(std::unique_lock<std::mutex>& lock) {
  flushing_ = true;
  const uint64_t group_end = next_ticket_;
  const uint64_t group_size = size_;
  const bool folder_too = folder_ == FolderFlushes::kEveryFlush || !folder_durable_;
  lock.unlock();
  // The folder too: it holds the file's name when the first line made it,
  // and the names of what the lines point to (renamed into it before they
  // were appended).
  const bool flushed = platform::Ops().Fsync(fd_) == 0 && (!folder_too || SyncFolderOf(path_));
  const int error = errno;
  lock.lock();
  if (flushed && folder_too) folder_durable_ = true;
  if (flushed) {
    durable_ = group_end;
    durable_size_ = group_size;
  } else {
    // What the failed flush left on the disk is not known: the group is cut
    // off, and so is every line appended after it, as a line that follows
    // a lost one would be read without it.
    platform::Ops().Ftruncate(fd_, static_cast<off_t>(durable_size_));
    failures_.push_back(Failure{durable_, next_ticket_, error});
    size_ = durable_size_;
    durable_ = next_ticket_;
  }
  flushing_ = false;
  flushed_.notify_all();
}

}  // namespace tenvik::writers
