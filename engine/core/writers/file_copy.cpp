/*
 * Creates files by copying or writing content and appends to files, so that a failure leaves
 * neither a partial new file nor a partial append. Every new file goes through NewFileUnflushed:
 * the name is cleared, the file created exclusively, filled through an OutputSink, then given its
 * mode; any failure removes it and keeps the first errno. The Unflushed forms return the open
 * descriptor so a caller can set times before Finish flushes and closes it. Appends note the size
 * first and cut back to it on failure.
 */
#include "writers/file_copy.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/whole_file.h"
#include "writers/folder_sync.h"

namespace tenvik::writers {

namespace {

bool Finish(int fd) {
  // The flush precedes the close so the bytes are on disk before success is reported; on failure
  // the flush's errno survives the close.
  if (platform::Ops().Fsync(fd) != 0) {
    CloseQuietly(fd);
    return false;
  }
  return platform::Ops().Close(fd) == 0;
}

}  // namespace

void CloseQuietly(int fd) {
  // Close may set errno; restoring it lets callers report the failure that came first.
  const int saved = errno;
  platform::Ops().Close(fd);
  errno = saved;
}

namespace {

// A new file `target` (a link or file placed under its name is replaced,
// never followed) filled by `fill`, with the bits `mode`; its descriptor,
// unflushed, or -1 with errno set and the target removed.
template <class Fill>
int NewFileUnflushed(const std::string& target, mode_t mode, Fill fill) {
  platform::FileOps& ops = platform::Ops();
  // Unlinking first and then creating with O_EXCL and O_NOFOLLOW means a link at the target is
  // removed, never written through; ENOENT only means nothing was there.
  if (ops.Unlink(target.c_str()) != 0 && errno != ENOENT) return -1;
  // Created 0600 and given `mode` only once filled, so its permissions widen only after the
  // content is complete.
  const int out = ops.Open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (out < 0) return -1;
  OutputSink sink(out);
  const bool filled = fill(sink) && sink.Flush();
  // The sink's own error describes a failed fill better than the one left by the last call.
  if (!filled && sink.failed()) errno = sink.error();
  // A file system without permission bits gives every file the same ones.
  if (filled && (ops.Fchmod(out, mode) == 0 || platform::NoOwnersOrModesHere(errno))) return out;
  CloseQuietly(out);
  // Saved after the close so the unlink below cannot replace the fill's errno.
  const int saved = errno;
  ops.Unlink(target.c_str());
  errno = saved;
  return -1;
}

}  // namespace

int CopyFileUnflushed(const std::string& source, const std::string& target, mode_t mode,
                      ContentDigest* digest) {
  const int in = platform::Ops().Open(source.c_str(), O_RDONLY);
  if (in < 0) return -1;
  DigestBuilder copied;
  const int out = NewFileUnflushed(target, mode, [&](OutputSink& sink) {
    return platform::ReadBlocks(in, [&](std::string_view bytes) {
      if (digest != nullptr) copied.Add(bytes);
      return sink.Put(bytes);
    });
  });
  CloseQuietly(in);
  // The digest is written only when the copy succeeded; on failure the caller's value is left as
  // it was.
  if (out >= 0 && digest != nullptr) *digest = copied.Finish();
  return out;
}

int WriteFileUnflushed(std::string_view content, const std::string& target, mode_t mode) {
  return NewFileUnflushed(target, mode, [&](OutputSink& sink) { return sink.Put(content); });
}

bool CopyFile(const std::string& source, const std::string& target, mode_t mode,
              const platform::FileTime* modified, ContentDigest* digest) {
  const int out = CopyFileUnflushed(source, target, mode, digest);
  if (out < 0) return false;
  // The time is set on the open descriptor before Finish, so the flush covers it too.
  bool copied = modified == nullptr || SetModified(out, *modified);
  if (copied) {
    copied = Finish(out);  // closes in every case
  } else {
    CloseQuietly(out);
  }
  if (copied) return true;
  const int saved = errno;
  platform::Ops().Unlink(target.c_str());
  errno = saved;
  return false;
}

bool StreamFile(const std::string& path, OutputSink& sink) {
  const int in = platform::Ops().Open(path.c_str(), O_RDONLY);
  if (in < 0) return false;
  const bool done =
      platform::ReadBlocks(in, [&](std::string_view bytes) { return sink.Put(bytes); });
  CloseQuietly(in);
  if (!done && sink.failed()) errno = sink.error();
  return done;
}

bool SetModified(int fd, const platform::FileTime& modified) {
  const struct timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<time_t>(modified.seconds), static_cast<long>(modified.nanoseconds)}};
  return platform::Ops().Futimens(fd, times) == 0;
}

int OpenForAppend(const std::string& path, uint64_t& size) {
  // O_NONBLOCK: a pipe without a reader fails at once instead of waiting
  // for one; a file ignores it.
  const int fd = platform::Ops().Open(
      path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  platform::FileStatus status;
  if (!platform::StatOpenFile(fd, status)) {
    CloseQuietly(fd);
    return -1;
  }
  if (!status.IsRegular()) {  // a pipe with a reader
    CloseQuietly(fd);
    // ENXIO matches what opening a pipe without a reader reports, so both pipe cases fail alike.
    errno = ENXIO;
    return -1;
  }
  size = status.size;
  return fd;
}

void CutBack(int fd, uint64_t size) {
  // The truncation's own errno is dropped so the caller sees the failure that caused the cut.
  const int saved = errno;
  platform::Ops().Ftruncate(fd, static_cast<off_t>(size));
  errno = saved;
}

bool AppendToFile(const std::string& path, std::string_view bytes, FolderFlush folder) {
  platform::FileOps& ops = platform::Ops();
  uint64_t before = 0;
  const int fd = OpenForAppend(path, before);
  if (fd < 0) return false;
  // Write, flush, then the folder flush when asked; example: a 100-byte file whose 40-byte append
  // fails at any step is cut back to 100 bytes.
  if (platform::WriteAll(fd, bytes.data(), bytes.size()) && ops.Fsync(fd) == 0 &&
      (folder == FolderFlush::kSkip || SyncFolderOf(path))) {
    return ops.Close(fd) == 0;
  }
  CutBack(fd, before);
  CloseQuietly(fd);
  return false;
}

}  // namespace tenvik::writers
