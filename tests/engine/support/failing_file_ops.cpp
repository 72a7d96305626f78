/*
 * Wraps the platform file operations so a test can count each call by kind and path, and before
 * delegating can fail it with a chosen errno, kill the process, shorten a read or write, or run a
 * hook before or after it. Most calls go first through Fails, which counts and decides failure,
 * then through RunHooks around the real call. Descriptors are mapped to their opened paths in Open
 * and Reopen and dropped in Close, so calls on a descriptor are matched by that path. Counters,
 * paths and the journal sit under mutex_, hooks under hooks_mutex_, held while a hook acts.
 */
#include "support/failing_file_ops.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace tenvik::testing {

namespace {

// Killed for real: nothing of the process runs after it, not even a
// checker's exit handlers (which would take a step ended on a worker
// thread for a fault of its own).
[[noreturn]] void Die() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(1);  // not reached
}

// A hook's path: the path itself, or with a trailing '*' every path that
// begins with what comes before it.
bool PathMatches(std::string_view pattern, std::string_view path) {
  // "/tmp/a*" matches "/tmp/ab" and "/tmp/a"; "/tmp/a" matches only itself.
  return pattern.ends_with('*') ? path.starts_with(pattern.substr(0, pattern.size() - 1))
                                : pattern == path;
}

}  // namespace

namespace {

// The calls that change what a file or folder holds.
bool ChangesAFile(FailingFileOps::Call call) {
  using Call = FailingFileOps::Call;
  // Every other kind, such as Open, Read, Statx or Close, returns false and so is never counted by
  // DieAtNthChange.
  switch (call) {
    case Call::Write:
    case Call::Fsync:
    case Call::Rename:
    case Call::Unlink:
    case Call::Fchown:
    case Call::Ftruncate:
    case Call::Fsetxattr:
    case Call::Fremovexattr:
    case Call::Link:
    case Call::Fchmod:
    case Call::Futimens: return true;
    default: return false;
  }
}

}  // namespace

// Order matters: counting and the kill checks come before any failure, then a queued FailNext,
// then the Nth failure, then FailEvery.
bool FailingFileOps::Fails(Call call, const std::string& path) {
  std::lock_guard lock(mutex_);
  const int k = static_cast<int>(call);
  // Counted before anything can fail, so Calls() reports attempts, failed ones included.
  ++seen_[k];
  // With parts {"x"} and nth 2, the second write, rename, flush or other change on a path
  // containing "x" runs before_dying_ and then kills the process.
  if (ChangesAFile(call) && std::any_of(change_parts_.begin(), change_parts_.end(),
                                   [&](const std::string& part) {
                                     return path.find(part) != std::string::npos;
                                   })) {
    if (++changes_seen_ == die_at_change_) {
      if (before_dying_) before_dying_();
      Die();
    }
  }
  // Without a part the total count of that kind is compared; with one, only calls on matching
  // paths advance die_seen_.
  if (k == die_call_) {
    if (die_part_.empty()) {
      if (seen_[k] == die_at_) Die();
    } else if (path.find(die_part_) != std::string::npos && ++die_seen_ == die_at_) {
      Die();
    }
  }
  // With FailNth(Write, 3, EIO, "log") only writes on paths containing "log" advance seen_on_, so
  // the third of those fails whatever other writes happen; a non-matching path yields 0, which
  // never equals an armed count.
  const int counted = fail_on_[k].empty()                           ? seen_[k]
                      : path.find(fail_on_[k]) != std::string::npos ? ++seen_on_[k]
                                                                    : 0;
  // The first queued failure for this kind and exact path wins and is erased, so each fires once.
  for (auto next = next_.begin(); next != next_.end(); ++next) {
    if (next->call == call && next->path == path) {
      errno = next->error;
      next_.erase(next);
      return true;
    }
  }
  // Fires at exactly the Nth call; later calls pass again. 0 disarms.
  if (fail_at_[k] != 0 && counted == fail_at_[k]) {
    errno = errors_[k];
    return true;
  }
  if (every_error_[k] != 0) {
    errno = every_error_[k];
    return true;
  }
  return false;
}

// The hook lock is held across the whole loop, acts included, so hooks from concurrent threads run
// one at a time.
void FailingFileOps::RunHooks(Call call, When when, const std::string& path, off_t offset,
                              int access, off_t size_look_at) {
  std::lock_guard lock(hooks_mutex_);
  for (Hook& hook : hooks_) {
    // An open of the hook's path for the awaited access only lifts the wait; the hook can fire
    // from the next matching call on, not on this open.
    if (hook.after_open_for >= 0 && call == Call::Open && when == When::kBefore &&
        access == hook.after_open_for && PathMatches(hook.path, path)) {
      hook.after_open_for = -1;  // armed from the next call on
      continue;
    }
    // Done hooks, hooks still waiting for their open, and hooks for another kind or moment are
    // skipped.
    if (hook.done || hook.after_open_for >= 0 || hook.call != call || hook.when != when) continue;
    if (hook.reaching >= 0 && hook.reaching != offset) continue;
    // Size-look hooks match only size looks, and every other hook only calls that are not size
    // looks; both -1 passes.
    if ((hook.size_look_from >= 0) != (size_look_at >= 0)) continue;
    // A size look made before the writes reached size_look_from does not count toward nth.
    if (size_look_at >= 0 && size_look_at < hook.size_look_from) continue;
    if (hook.access >= 0 && hook.access != access) continue;
    if (!PathMatches(hook.path, path)) continue;
    // nth is counted down only by calls that passed every filter: with nth 2 the first such call
    // is skipped and the second fires.
    if (--hook.nth > 0) continue;
    hook.done = true;
    // errno is restored so the act cannot change the error the intercepted call reports.
    const int saved = errno;
    hook.act();
    errno = saved;
  }
}

// A null path is never refused; otherwise a plain substring test.
bool FailingFileOps::Refused(const char* path) const {
  return !refused_part_.empty() && path != nullptr &&
         std::string(path).find(refused_part_) != std::string::npos;
}

// Counted by Fails first, so a refused or hooked open is still counted.
int FailingFileOps::Open(const char* path, int flags, mode_t mode) {
  if (Fails(Call::Open, path)) return -1;
  if (Refused(path)) {
    errno = refused_error_;
    return -1;
  }
  // The before-hook sees only the access mode, so AtOpenFor(O_WRONLY, ...) matches an
  // O_WRONLY|O_CREAT open.
  RunHooks(Call::Open, When::kBefore, path, -1, flags & O_ACCMODE);
  const int fd = FileOps::Open(path, flags, mode);
  {
    std::lock_guard lock(mutex_);
    // Only successful opens are mapped; other threads read open_paths_, hence the lock.
    if (fd >= 0) open_paths_[fd] = path;
  }
  if (fd >= 0) RunHooks(Call::Open, When::kAfter, path);
  return fd;
}

// "" for a descriptor not opened through Open or Reopen, or already closed.
std::string FailingFileOps::PathOf(int fd) const {
  std::lock_guard lock(mutex_);
  const auto opened = open_paths_.find(fd);
  return opened != open_paths_.end() ? opened->second : std::string();
}

void FailingFileOps::Reached(int fd, off_t at) {
  std::lock_guard lock(mutex_);
  reached_[fd] = at;
}

// 0 when no write through fd was recorded.
off_t FailingFileOps::ReachedBy(int fd) const {
  std::lock_guard lock(mutex_);
  const auto known = reached_.find(fd);
  return known != reached_.end() ? known->second : 0;
}

// The pending cut is taken out under the lock so only one caller performs it, and the truncation
// runs outside the lock.
void FailingFileOps::FinishCutUnderWay(const std::string& path) {
  std::optional<CutPending> cut;
  {
    std::lock_guard lock(mutex_);
    if (!cut_under_way_ || cut_under_way_->path != path) return;
    cut.swap(cut_under_way_);
  }
  // The truncation's own errno is discarded.
  const int saved = errno;
  ::truncate(cut->path.c_str(), cut->length);
  errno = saved;
}

// Goes through Pread at the current offset so failure, shrinking and read hooks apply once, then
// moves the offset as read would.
ssize_t FailingFileOps::Read(int fd, void* buffer, size_t size) {
  // A read from the offset is a read at it that moves it.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  // Where lseek fails, for a descriptor without an offset, the call is only counted and then read
  // plainly.
  if (at < 0) return Fails(Call::Read, PathOf(fd)) ? -1 : FileOps::Read(fd, buffer, size);
  const ssize_t n = Pread(fd, buffer, size, at);
  // A read of 0 bytes or an error leaves the offset where it was.
  if (n > 0) ::lseek(fd, at + n, SEEK_SET);
  return n;
}
ssize_t FailingFileOps::Pread(int fd, void* buffer, size_t size, off_t at) {
  const std::string path = PathOf(fd);
  if (Fails(Call::Read, path)) return -1;
  // FailReadsOf fails every matching read, after it was counted.
  if (!failing_read_part_.empty() && path.find(failing_read_part_) != std::string::npos) {
    errno = failing_read_error_;
    return -1;
  }
  bool shrinks = false;
  {
    std::lock_guard lock(mutex_);
    // Checked and cleared under the lock, so only one read, on any thread, shrinks the file.
    shrinks = !shrinking_part_.empty() && path.find(shrinking_part_) != std::string::npos;
    if (shrinks) shrinking_part_.clear();
  }
  ssize_t n = -1;
  // A read of fewer than 2 bytes runs whole, though the one-time shrink is already used up.
  if (!shrinks || size < 2) {
    n = FileOps::Pread(fd, buffer, size, at);
  } else {
    // A shrinking read of 4096 bytes at 0 gets 2048 and the file is cut to 2048.
    n = FileOps::Pread(fd, buffer, size / 2, at);
    if (n < 0 || ::truncate(path.c_str(), at + n) != 0) return -1;
  }
  if (n < 0) return n;
  // The hook's offset is where this read ended, which AtReadReaching compares.
  RunHooks(Call::Read, When::kAfter, path, at + n);
  return n;
}
// Shared by Write, Pwrite and WriteAtTheEnd; a pending cut is completed first, so the write sees
// the cut file.
bool FailingFileOps::WriteMayGo(const std::string& path, size_t& size) {
  if (Fails(Call::Write, path)) return false;
  RunHooks(Call::Write, When::kBefore, path);
  FinishCutUnderWay(path);
  std::lock_guard lock(mutex_);
  // seen_ already includes this write, so ShortenNthWrite(3) halves the third write of any path; a
  // 1-byte write is never halved.
  if (seen_[static_cast<int>(Call::Write)] == short_write_at_ && size > 1) size /= 2;
  // With nth 2, the first matching write passes and every later one fails.
  if (!failing_write_part_.empty() && path.find(failing_write_part_) != std::string::npos &&
      ++failing_write_seen_ >= failing_write_from_) {
    errno = failing_write_error_;
    return false;
  }
  return true;
}
ssize_t FailingFileOps::Write(int fd, const void* buffer, size_t size) {
  const std::string path = PathOf(fd);
  if (!WriteMayGo(path, size)) return -1;
  const ssize_t written = FileOps::Write(fd, buffer, size);
  if (written < 0) return written;
  // The offset after the write is where it ended: recorded for size looks and passed to reaching
  // hooks.
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  Reached(fd, end);
  RunHooks(Call::Write, When::kAfter, path, end);
  return written;
}
ssize_t FailingFileOps::Pwrite(int fd, const void* buffer, size_t size, off_t at) {
  const std::string path = PathOf(fd);
  if (!WriteMayGo(path, size)) return -1;
  const ssize_t written = FileOps::Pwrite(fd, buffer, size, at);
  if (written < 0) return written;
  // pwrite leaves the offset alone, so the end is computed from at.
  Reached(fd, at + written);
  RunHooks(Call::Write, When::kAfter, path, at + written);
  return written;
}
ssize_t FailingFileOps::WriteAtTheEnd(int fd, const void* buffer, size_t size, off_t& end) {
  const std::string path = PathOf(fd);
  if (!WriteMayGo(path, size)) return -1;
  const ssize_t written = FileOps::WriteAtTheEnd(fd, buffer, size, end);
  if (written < 0) return written;
  // end, as left by the base call, is recorded and handed to hooks.
  Reached(fd, end);
  RunHooks(Call::Write, When::kAfter, path, end);
  return written;
}
// A pending cut completes before the search, so it sees the shortened file.
off_t FailingFileOps::SeekData(int fd, off_t at) {
  const std::string path = PathOf(fd);
  if (Fails(Call::SeekData, path)) return -1;
  RunHooks(Call::SeekData, When::kBefore, path);
  FinishCutUnderWay(path);
  return FileOps::SeekData(fd, at);
}
int FailingFileOps::Fsync(int fd) {
  std::string path = PathOf(fd);
  if (Fails(Call::Fsync, path)) return -1;
  // An unmapped descriptor is matched and journaled as "?".
  if (path.empty()) path = "?";
  {
    std::lock_guard lock(mutex_);
    // With nth 2 the first fsync of that exact path passes and the second fails; clearing the path
    // then disarms it.
    if (!fsync_failing_path_.empty() && path == fsync_failing_path_ && --fsync_failing_nth_ == 0) {
      fsync_failing_path_.clear();
      errno = fsync_failing_error_;
      return -1;
    }
  }
  RunHooks(Call::Fsync, When::kBefore, path);
  // Even a skipped flush is journaled and runs its hooks.
  const int result = flushes_do_nothing_ ? 0 : FileOps::Fsync(fd);
  {
    std::lock_guard lock(mutex_);
    if (result == 0) journal_.push_back("fsync " + path);
  }
  RunHooks(Call::Fsync, When::kAfter, path);
  return result;
}
// The mappings are dropped before the close, so a descriptor number reused by a later open does
// not inherit the old path.
int FailingFileOps::Close(int fd) {
  const std::string path = PathOf(fd);
  {
    std::lock_guard lock(mutex_);
    open_paths_.erase(fd);
    reached_.erase(fd);
  }
  // The descriptor is closed even when the call reports a failure, as on Linux.
  const bool fail = Fails(Call::Close, path);
  // Closed whatever Fails says.
  const int result = FileOps::Close(fd);
  return fail ? -1 : result;
}
int FailingFileOps::Rename(const char* from, const char* to, unsigned int flags) {
  // Refused before Fails, so such a rename is not counted.
  if ((flags & RENAME_EXCHANGE) != 0 && no_exchange_) {
    errno = EINVAL;
    return -1;
  }
  // Counted and hooked on the target, not the source.
  if (Fails(Call::Rename, to)) return -1;
  RunHooks(Call::Rename, When::kBefore, to);
  const int result = FileOps::Rename(from, to, flags);
  {
    std::lock_guard lock(mutex_);
    if (result == 0) {
      journal_.push_back(std::string("rename ") + to);
      // Only the latest source per target is kept.
      renamed_from_[to] = from;
    }
  }
  if (result == 0) RunHooks(Call::Rename, When::kAfter, to);
  return result;
}
int FailingFileOps::Link(const char* from, const char* to) {
  RunHooks(Call::Link, When::kBefore, from);  // also where links fail: the moment comes
  if (Fails(Call::Link, from)) return -1;
  const int result = FileOps::Link(from, to);
  if (result == 0) RunHooks(Call::Link, When::kAfter, from);
  return result;
}
// The before-hook runs only once Fails let the call through; there is no after-hook.
int FailingFileOps::Unlink(const char* path) {
  if (Fails(Call::Unlink, path)) return -1;
  RunHooks(Call::Unlink, When::kBefore, path);
  return FileOps::Unlink(path);
}
// Counted with an empty path, so a FailNth restricted by a path never fires here.
int FailingFileOps::Mkdir(const char* path, mode_t mode) {
  return Fails(Call::Mkdir) ? -1 : FileOps::Mkdir(path, mode);
}
int FailingFileOps::Statx(int dirfd, const char* path, int flags, unsigned int mask,
                          struct statx* out) {
  const std::string queried = path != nullptr ? path : "";
  // Counted on the path queried, or on the file a descriptor was opened on.
  if (Fails(Call::Statx, queried.empty() ? PathOf(dirfd) : queried)) return -1;
  // A size-only query on a descriptor is a size look: hooks get the opened path and where the last
  // write ended (0 if none), compared with AtSizeLook's `from`.
  if (queried.empty() && mask == STATX_SIZE) {
    const std::string opened_on = PathOf(dirfd);
    const off_t at = ReachedBy(dirfd);
    RunHooks(Call::Statx, When::kBefore, opened_on, -1, -1, at);
    const int result = FileOps::Statx(dirfd, path, flags, mask, out);
    RunHooks(Call::Statx, When::kAfter, opened_on, -1, -1, at);
    return result;
  }
  RunHooks(Call::Statx, When::kBefore, queried);
  const int result = FileOps::Statx(dirfd, path, flags, mask, out);
  RunHooks(Call::Statx, When::kAfter, queried);
  return result;
}
DIR* FailingFileOps::OpenDir(const char* path) {
  if (Fails(Call::OpenDir)) return nullptr;
  if (Refused(path)) {
    errno = refused_error_;
    return nullptr;
  }
  return FileOps::OpenDir(path);
}

int FailingFileOps::Fchown(int fd, uid_t owner, gid_t group) {
  return Fails(Call::Fchown, PathOf(fd)) ? -1 : FileOps::Fchown(fd, owner, group);
}
int FailingFileOps::Fchmod(int fd, mode_t mode) {
  return Fails(Call::Fchmod, PathOf(fd)) ? -1 : FileOps::Fchmod(fd, mode);
}
// Releasing skips both the hook and Fails.
int FailingFileOps::SetLease(int fd, int type) {
  const std::string path = PathOf(fd);
  if (type != F_UNLCK) {
    RunHooks(Call::SetLease, When::kBefore, path);  // also where leases fail: the moment comes
    if (Fails(Call::SetLease, path)) return -1;
  }
  // Granted and taken away at once: nothing real is held.
  if (leases_broken_) return 0;
  // Real leases are tracked so BreakLeases can release them.
  const int result = FileOps::SetLease(fd, type);
  if (result == 0) {
    std::lock_guard lock(mutex_);
    if (type == F_UNLCK) {
      leased_.erase(fd);
    } else {
      leased_.insert(fd);
    }
  }
  if (result == 0 && type != F_UNLCK) RunHooks(Call::SetLease, When::kAfter, path);
  return result;
}
// Broken leases read as released.
int FailingFileOps::GetLease(int fd) {
  if (Fails(Call::GetLease, PathOf(fd))) return -1;
  return leases_broken_ ? F_UNLCK : FileOps::GetLease(fd);
}
int FailingFileOps::Futimens(int fd, const struct timespec times[2]) {
  const std::string path = PathOf(fd);
  if (Fails(Call::Futimens, path)) return -1;
  {
    std::lock_guard lock(mutex_);
    // Refused only after the call was counted.
    if (!times_refused_part_.empty() && path.find(times_refused_part_) != std::string::npos) {
      errno = EPERM;
      return -1;
    }
  }
  return FileOps::Futimens(fd, times);
}
// The flag is set first, then each real lease is released.
void FailingFileOps::BreakLeases() {
  std::lock_guard lock(mutex_);
  leases_broken_ = true;
  // Those held already are taken away for real: another open goes ahead.
  for (const int fd : leased_) FileOps::SetLease(fd, F_UNLCK);
  leased_.clear();
}
long FailingFileOps::FileSystemMagic(int fd) {
  return file_system_ ? *file_system_ : FileOps::FileSystemMagic(fd);
}
// An explicit break time wins over the broken-lease 0.
int FailingFileOps::LeaseBreakSeconds() {
  if (lease_break_seconds_) return *lease_break_seconds_;
  return leases_broken_ ? 0 : FileOps::LeaseBreakSeconds();
}
// HoldFor accumulates: two HoldFor(5s) calls put the clock 10 seconds ahead.
int64_t FailingFileOps::LeaseClock() {
  return FileOps::LeaseClock() + held_for_ns_.load();
}
// The new descriptor is mapped to the original's path, not to `by_path`.
int FailingFileOps::Reopen(int fd, const std::string& by_path, int flags) {
  const std::string path = PathOf(fd);
  if (Fails(Call::Open, path)) return -1;
  const int reopened = FileOps::Reopen(fd, by_path, flags);
  std::lock_guard lock(mutex_);
  if (reopened >= 0) open_paths_[reopened] = path;
  return reopened;
}
int FailingFileOps::Ftruncate(int fd, off_t length) {
  const std::string path = PathOf(fd);
  RunHooks(Call::Ftruncate, When::kBefore, path);  // also where it fails: the moment comes
  if (Fails(Call::Ftruncate, path)) return -1;
  // A pending cut completes before this truncation runs.
  FinishCutUnderWay(path);
  const int result = FileOps::Ftruncate(fd, length);
  if (result == 0) RunHooks(Call::Ftruncate, When::kAfter, path);
  return result;
}
ssize_t FailingFileOps::Flistxattr(int fd, char* names, size_t size) {
  // The attribute calls are counted without a path.
  return Fails(Call::Flistxattr) ? -1 : FileOps::Flistxattr(fd, names, size);
}
ssize_t FailingFileOps::Fgetxattr(int fd, const char* name, void* value, size_t size) {
  return Fails(Call::Fgetxattr) ? -1 : FileOps::Fgetxattr(fd, name, value, size);
}
int FailingFileOps::Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  return Fails(Call::Fsetxattr) ? -1 : FileOps::Fsetxattr(fd, name, value, size, flags);
}
int FailingFileOps::Fremovexattr(int fd, const char* name) {
  return Fails(Call::Fremovexattr) ? -1 : FileOps::Fremovexattr(fd, name);
}

}  // namespace tenvik::testing
