#include "writers/file_copy.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/file_ops.h"
#include "platform/whole_file.h"
#include "platform/file_status.h"
#include "writers/folder_sync.h"

namespace tenvik::writers {

namespace {

bool Finish(int fd) {
  if (platform::Ops().Fsync(fd) != 0) {
    CloseQuietly(fd);
    return false;
  }
  return platform::Ops().Close(fd) == 0;
}

}  // namespace

void CloseQuietly(int fd) {
  const int saved = errno;
  platform::Ops().Close(fd);
  errno = saved;
}

int CopyFileUnflushed(const std::string& source, const std::string& target, mode_t mode) {
  platform::FileOps& ops = platform::Ops();
  const int in = ops.Open(source.c_str(), O_RDONLY);
  if (in < 0) return -1;
  // A link or file placed under the target's name is replaced, never followed.
  if (ops.Unlink(target.c_str()) != 0 && errno != ENOENT) {
    CloseQuietly(in);
    return -1;
  }
  const int out = ops.Open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (out < 0) {
    CloseQuietly(in);
    return -1;
  }
  OutputSink sink(out);
  const bool copied = platform::ReadBlocks(in, [&](std::string_view bytes) { return sink.Put(bytes); }) &&
                      sink.Flush();
  if (!copied && sink.failed()) errno = sink.error();
  CloseQuietly(in);
  if (copied && ops.Fchmod(out, mode) == 0) return out;
  CloseQuietly(out);
  const int saved = errno;
  ops.Unlink(target.c_str());
  errno = saved;
  return -1;
}

bool CopyFile(const std::string& source, const std::string& target, mode_t mode) {
  const int out = CopyFileUnflushed(source, target, mode);
  if (out < 0) return false;
  if (Finish(out)) return true;  // closes in every case
  const int saved = errno;
  platform::Ops().Unlink(target.c_str());
  errno = saved;
  return false;
}

bool StreamFile(const std::string& path, OutputSink& sink) {
  const int in = platform::Ops().Open(path.c_str(), O_RDONLY);
  if (in < 0) return false;
  const bool done = platform::ReadBlocks(in, [&](std::string_view bytes) { return sink.Put(bytes); });
  CloseQuietly(in);
  if (!done && sink.failed()) errno = sink.error();
  return done;
}

bool RefillOpenFile(int fd, const std::function<bool(OutputSink&)>& fill) {
  platform::FileOps& ops = platform::Ops();
  OutputSink sink(fd);
  bool done = fill(sink) && sink.Flush();
  if (!done && sink.failed()) errno = sink.error();
  done = done && ops.Ftruncate(fd, static_cast<off_t>(sink.total())) == 0 && ops.Fsync(fd) == 0;
  if (!done) {
    CloseQuietly(fd);
    return false;
  }
  return ops.Close(fd) == 0;
}

int OpenForAppend(const std::string& path, uint64_t& size) {
  const int fd = platform::Ops().Open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
  if (fd < 0) return -1;
  platform::FileStatus status;
  if (!platform::StatOpenFile(fd, status)) {
    CloseQuietly(fd);
    return -1;
  }
  size = status.size;
  return fd;
}

void CutBack(int fd, uint64_t size) {
  const int saved = errno;
  platform::Ops().Ftruncate(fd, static_cast<off_t>(size));
  errno = saved;
}

bool AppendToFile(const std::string& path, std::string_view bytes, FolderFlush folder) {
  platform::FileOps& ops = platform::Ops();
  uint64_t before = 0;
  const int fd = OpenForAppend(path, before);
  if (fd < 0) return false;
  if (platform::WriteAll(fd, bytes.data(), bytes.size()) && ops.Fsync(fd) == 0 &&
      (folder == FolderFlush::kSkip || SyncFolderOf(path))) {
    return ops.Close(fd) == 0;
  }
  CutBack(fd, before);
  CloseQuietly(fd);
  return false;
}

}  // namespace tenvik::writers
