#include "list_tools/output_file.h"

#include "platform/file_ops.h"

namespace tenvik {

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const char* path) {
  Close();
  failed_ = false;
  // Non-blocking, so that a FIFO without a reader is refused instead of
  // hanging the program; regular files are not affected.
  fd_ = platform::Ops().Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
  return fd_ >= 0;
}

void OutputFile::Append(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void OutputFile::Flush() {
  if (fd_ >= 0 && !failed_ && !buffer_.empty() &&
      !platform::WriteAll(fd_, buffer_.data(), buffer_.size())) {
    failed_ = true;
  }
  buffer_.clear();
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  Flush();
  if (platform::Ops().Close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

}  // namespace tenvik
