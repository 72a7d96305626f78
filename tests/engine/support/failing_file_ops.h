#pragma once
// File operations that fail on command: the Nth call of a kind, or every
// call on a path that contains a given text. Safe to call from several
// threads (a replace run flushes on a pool): the Nth call is the Nth to
// arrive.
#include <atomic>
#include <chrono>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace tenvik::testing {

class FailingFileOps : public platform::FileOps {
 public:
  enum class Call {
    Open,
    Read,
    Write,
    Fsync,
    Close,
    Rename,
    Unlink,
    Mkdir,
    OpenDir,
    Statx,
    Fchown,
    Ftruncate,
    Flistxattr,
    Fgetxattr,
    Fsetxattr,
    Fremovexattr,
    Link,
    Fchmod,
    SetLease,
    GetLease,
    Futimens,
    SeekData,
    Count
  };
  enum class When { kBefore, kAfter };

  // The `nth` call (1-based) of `call` fails with `error`; 0 disarms it.
  // With `on`, only the calls on a path that holds it count (for a call on
  // a descriptor, the path it was opened on).
  void FailNth(Call call, int nth, int error = EIO, std::string on = "") {
    fail_at_[static_cast<int>(call)] = nth;
    errors_[static_cast<int>(call)] = error;
    fail_on_[static_cast<int>(call)] = std::move(on);
  }
  // The next call of `call` on exactly `path` (for a call on a descriptor,
  // the path it was opened on) fails with `error`, once. Armed from a hook
  // (At), it picks its moment by what the writer did before, whatever
  // calls that took.
  void FailNext(Call call, std::string path, int error = EIO) {
    std::lock_guard lock(mutex_);
    next_.push_back(NextFailure{call, std::move(path), error});
  }
  // Every call of `call` fails with `error`: a file system without it.
  void FailEvery(Call call, int error) {
    std::lock_guard lock(mutex_);
    every_error_[static_cast<int>(call)] = error;
  }
  // A rename that swaps two names answers EINVAL, as where the file
  // system cannot swap them.
  void NoExchange() { no_exchange_ = true; }
  // No lease is granted: where the file system, or the owner, allows none.
  void NoLeases() { FailEvery(Call::SetLease, EINVAL); }
  // Every lease is granted, then reads as broken and taken away by the
  // system, as when another program asked for the file longer ago than the
  // break time (nothing real is held: another open goes ahead at once).
  // Leases held already are taken away so too.
  void BreakLeases();
  // Every file is on a file system of type `magic` (statfs's f_type).
  void FileSystemIs(long magic) { file_system_ = magic; }
  // The system's lease break time reads as `seconds`.
  void LeaseBreakTimeIs(int seconds) { lease_break_seconds_ = seconds; }
  // The lease clock jumps `held` ahead: the caller was held that long (a
  // stop, a debugger, a suspended machine) at this moment.
  void HoldFor(std::chrono::seconds held) {
    held_for_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(held).count();
  }
  // From now on a truncation of `path` to `length` is under way: it holds
  // the file's lock, so the next call on the file that takes the lock (a
  // search for data, a write, a cut) waits for it: the file is cut right
  // before that call runs. A look at the size or a read meanwhile sees the
  // file as it was. Once.
  void CutUnderWay(std::string path, off_t length) {
    std::lock_guard lock(mutex_);
    cut_under_way_ = CutPending{std::move(path), length};
  }
  // Runs `act` on the thread that makes the call, right before or right
  // after the `nth` call of `call` (Open, Statx, Read (after), Write,
  // SeekData, Ftruncate, Fsync, Rename, Link, Unlink or SetLease) on `path`: the path opened, queried or
  // removed, the file a descriptor was opened on, the target of a rename,
  // the file linked to. A `path` that ends in '*' stands for every path
  // that begins with what comes before it. Once; `act` is another program at that
  // moment, and calls none of these operations.
  void At(Call call, When when, std::string path, std::function<void()> act, int nth = 1) {
    std::lock_guard lock(hooks_mutex_);
    hooks_.push_back(Hook{call, when, std::move(path), std::move(act), nth});
  }
  // Runs `act` right after the write to `path` that ends at `offset`: the
  // last block of a content that long, whatever blocks came before it.
  // Once.
  void AtWriteReaching(std::string path, off_t offset, std::function<void()> act) {
    std::lock_guard lock(hooks_mutex_);
    hooks_.push_back(
        Hook{Call::Write, When::kAfter, std::move(path), std::move(act), 1, false, offset});
  }
  // Runs `act` right after the `nth` read of `path` that ends at `offset`.
  void AtReadReaching(std::string path, off_t offset, std::function<void()> act, int nth = 1) {
    std::lock_guard lock(hooks_mutex_);
    hooks_.push_back(
        Hook{Call::Read, When::kAfter, std::move(path), std::move(act), nth, false, offset});
  }
  // Runs `act` right before the first open of `path` for `access`
  // (O_WRONLY, O_RDWR or O_RDONLY): the writer's own, after any open that
  // only reads it. Once.
  void AtOpenFor(int access, std::string path, std::function<void()> act) {
    std::lock_guard lock(hooks_mutex_);
    hooks_.push_back(
        Hook{Call::Open, When::kBefore, std::move(path), std::move(act), 1, false, -1, access});
  }
  // Runs `act` right before the first query of `path`'s status by its
  // name once it was opened for writing: the writer's last check before
  // its rename, right after the lease where one is taken, and with none.
  void AtTheCheckAfterItsOpenForWriting(std::string path, std::function<void()> act) {
    std::lock_guard lock(hooks_mutex_);
    Hook hook{Call::Statx, When::kBefore, path, std::move(act), 1};
    hook.after_open_for = O_WRONLY;
    hooks_.push_back(std::move(hook));
  }
  // Runs `act` right before (or after) the `nth` look at the size of a
  // file open on `path` (a status query of its descriptor that asks for
  // the size alone: what a rewrite in place makes before every block it
  // writes, before its cut and in its put-back), counting only the looks
  // made once a write through the descriptor has reached `from` or beyond
  // (where the last one ended). Once.
  void AtSizeLook(std::string path, std::function<void()> act, When when = When::kBefore,
                  int nth = 1, off_t from = 0) {
    std::lock_guard lock(hooks_mutex_);
    Hook hook{Call::Statx, when, std::move(path), std::move(act), nth};
    hook.size_look_from = from;
    hooks_.push_back(std::move(hook));
  }
  // The `nth` write (1-based) writes only half of its bytes, as a write
  // that meets a full disk does.
  void ShortenNthWrite(int nth) { short_write_at_ = nth; }
  // The process ends at once, as if killed, when the `nth` call of `call`
  // is made (before it runs): for a step forked off in a child process.
  // With `part`, only the calls on a path that contains it count (a write,
  // flush or cut: the path its descriptor was opened on).
  void DieAtNth(Call call, int nth, std::string part = "") {
    die_call_ = static_cast<int>(call);
    die_at_ = nth;
    die_part_ = std::move(part);
  }
  // The process ends at once, as if killed, when it makes the `nth` call
  // (1-based) that changes something on a path that contains one of
  // `parts` (a write, cut, flush, rename, link, unlink, or a time, mode,
  // owner or attribute set; for a call on a descriptor, the path it was
  // opened on), before that call runs: a kill at every step of a write is
  // a kill at each such call. `before` runs first, right before the stop
  // (another program acting then). Calls that only read or look leave the
  // files as the change before them did, and are not counted.
  void DieAtNthChange(std::vector<std::string> parts, int nth,
                      std::function<void()> before = {}) {
    std::lock_guard lock(mutex_);
    change_parts_ = std::move(parts);
    die_at_change_ = nth;
    before_dying_ = std::move(before);
  }
  // Flushes answer at once without flushing: a process killed loses
  // nothing its writes put in the cache, so for a kill they change nothing
  // and cost only time. Still counted, and still a step to stop at.
  void FlushesDoNothing() { flushes_do_nothing_ = true; }
  // How many calls counted by DieAtNthChange were made.
  int Changes() const {
    std::lock_guard lock(mutex_);
    return changes_seen_;
  }
  // Every write to a descriptor opened on a path that contains `part`
  // fails with `error` from the `nth` (1-based) on: a disk that fails
  // part-way through a file, and again when the file is written back.
  void FailWritesOf(std::string part, int nth, int error = EIO) {
    failing_write_part_ = std::move(part);
    failing_write_from_ = nth;
    failing_write_error_ = error;
  }
  // The first read of a file whose path contains `part` comes back short,
  // with half the bytes asked for, and the file is cut to end there: as if
  // another program shortened the file while it was read. Once only.
  void ShrinkWhileRead(std::string part) { shrinking_part_ = std::move(part); }
  // Every read of a file whose path contains `part` fails with `error`.
  void FailReadsOf(std::string part, int error = EIO) {
    failing_read_part_ = std::move(part);
    failing_read_error_ = error;
  }
  // Setting the times of a file whose path contains `part` is refused
  // (EPERM), as for a plain user and a file another user owns: one it may
  // write, but whose times only its owner may set.
  void TimesRefusedOn(std::string part) {
    std::lock_guard lock(mutex_);
    times_refused_part_ = std::move(part);
  }
  // Opening or listing a path that contains `part` fails with `error`.
  void RefusePathsContaining(std::string part, int error = EACCES) {
    refused_part_ = std::move(part);
    refused_error_ = error;
  }
  int Calls(Call call) const {
    std::lock_guard lock(mutex_);
    return seen_[static_cast<int>(call)];
  }
  // The `nth` fsync (1-based) of a descriptor opened on exactly `path`
  // fails with `error`; only that one.
  void FailFsyncOf(std::string path, int error = EIO, int nth = 1) {
    std::lock_guard lock(mutex_);
    fsync_failing_path_ = std::move(path);
    fsync_failing_error_ = error;
    fsync_failing_nth_ = nth;
  }
  // "fsync <path>" and "rename <target>" for each such call that succeeded,
  // in order: what is durable before what.
  const std::vector<std::string>& journal() const { return journal_; }
  // The path last renamed to `target`, or "".
  std::string RenamedFrom(const std::string& target) const {
    const auto found = renamed_from_.find(target);
    return found == renamed_from_.end() ? std::string() : found->second;
  }

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, size_t size) override;
  ssize_t Write(int fd, const void* buffer, size_t size) override;
  ssize_t Pread(int fd, void* buffer, size_t size, off_t at) override;
  ssize_t Pwrite(int fd, const void* buffer, size_t size, off_t at) override;
  ssize_t WriteAtTheEnd(int fd, const void* buffer, size_t size, off_t& end) override;
  off_t SeekData(int fd, off_t at) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to, unsigned int flags = 0) override;
  int Link(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Mkdir(const char* path, mode_t mode) override;
  int Statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) override;
  DIR* OpenDir(const char* path) override;
  int Fchown(int fd, uid_t owner, gid_t group) override;
  int Ftruncate(int fd, off_t length) override;
  ssize_t Flistxattr(int fd, char* names, size_t size) override;
  ssize_t Fgetxattr(int fd, const char* name, void* value, size_t size) override;
  int Fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) override;
  int Fremovexattr(int fd, const char* name) override;
  int Fchmod(int fd, mode_t mode) override;
  int SetLease(int fd, int type) override;
  int GetLease(int fd) override;
  int Futimens(int fd, const struct timespec times[2]) override;
  int LeaseBreakSeconds() override;
  int64_t LeaseClock() override;
  long FileSystemMagic(int fd) override;
  // Opened and failed as an open of the path `fd` was opened on.
  int Reopen(int fd, const std::string& path, int flags) override;

 private:
  // Counts the call, on `path` when known; true when it must fail (errno
  // is then set).
  bool Fails(Call call, const std::string& path = "");
  bool Refused(const char* path) const;
  // The path `fd` was opened on; "" when it is not known.
  std::string PathOf(int fd) const;
  // The checks a write makes before it runs, as Write; false (errno set)
  // when it must fail. `size` may be halved (a short write).
  bool WriteMayGo(const std::string& path, size_t& size);
  // Where the last write through `fd` ended.
  void Reached(int fd, off_t at);
  off_t ReachedBy(int fd) const;
  // A truncation under way on `path` is done before a call that waits for it.
  void FinishCutUnderWay(const std::string& path);
  // `size_look_at`: the offset a look at the size was made at; -1 for any other call.
  void RunHooks(Call call, When when, const std::string& path, off_t offset = -1, int access = -1,
                off_t size_look_at = -1);

  struct CutPending {
    std::string path;
    off_t length = 0;
  };
  struct NextFailure {
    Call call;
    std::string path;
    int error;
  };

  struct Hook {
    Call call;
    When when;
    std::string path;
    std::function<void()> act;
    int nth;  // counted down by the calls it matches
    bool done = false;
    off_t reaching = -1;      // a read or write: only one that ends there
    int access = -1;          // an open: only one for this access (O_RDONLY, O_WRONLY, O_RDWR)
    int after_open_for = -1;  // only once its path was opened for this access
    off_t size_look_from = -1;  // only a look at the size, made at this offset or beyond
  };

  static constexpr int kKinds = static_cast<int>(Call::Count);
  int fail_at_[kKinds] = {};
  int errors_[kKinds] = {};
  int seen_[kKinds] = {};
  std::string fail_on_[kKinds];
  int seen_on_[kKinds] = {};  // calls on a path that holds fail_on_
  int every_error_[kKinds] = {};
  bool no_exchange_ = false;
  std::atomic<bool> leases_broken_{false};  // read outside the lock, on any thread
  std::optional<long> file_system_;
  std::set<int> leased_;  // descriptors a real lease is held on
  std::vector<NextFailure> next_;
  std::vector<Hook> hooks_;
  std::mutex hooks_mutex_;  // held while a hook acts, so each acts once
  int short_write_at_ = 0;
  int die_call_ = -1;
  int die_at_ = 0;
  std::string die_part_;
  int die_seen_ = 0;  // calls on a path that holds die_part_
  std::vector<std::string> change_parts_;
  int die_at_change_ = 0;
  int changes_seen_ = 0;
  std::function<void()> before_dying_;
  bool flushes_do_nothing_ = false;
  std::string failing_write_part_;
  int failing_write_from_ = 0;
  int failing_write_error_ = EIO;
  int failing_write_seen_ = 0;
  std::string refused_part_;
  int refused_error_ = EACCES;
  std::string shrinking_part_;
  std::string times_refused_part_;
  std::string failing_read_part_;
  int failing_read_error_ = EIO;
  std::map<int, std::string> open_paths_;  // by descriptor
  std::map<int, off_t> reached_;           // where the last write ended, by descriptor
  std::optional<CutPending> cut_under_way_;
  std::optional<int> lease_break_seconds_;
  std::atomic<int64_t> held_for_ns_{0};  // read on any thread
  std::string fsync_failing_path_;
  int fsync_failing_error_ = 0;
  int fsync_failing_nth_ = 0;
  std::vector<std::string> journal_;
  std::map<std::string, std::string> renamed_from_;
  mutable std::mutex mutex_;  // guards the counters, the paths and the journal
};

}  // namespace tenvik::testing
