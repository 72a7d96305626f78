#include "platform/file_lease.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/file_ops.h"
#include "tenvik130/local_file_systems.h"

namespace tenvik::platform {

namespace {

// A read that another program is about to finish is waited for: about
// 0.1 s in all, in growing steps.
constexpr int kAttempts = 10;

std::mutex g_known_mutex;
std::unordered_map<uint64_t, bool> g_known;  // whether leases hold every writer, by device
std::optional<int> g_break_seconds;            // the system's lease break time, once asked

// Whether leases hold every writer of `fd`'s file system, asked of the
// system once a run for each device; every time while a test's operations
// are installed.
bool TrustedHere(int fd, uint64_t device) {
  if (SystemOpsInUse()) {
    std::lock_guard lock(g_known_mutex);
    if (const auto known = g_known.find(device); known != g_known.end()) return known->second;
  }
  const long magic = Ops().FileSystemMagic(fd);
  if (magic == -1) return false;
  const bool trusted = LeasesHoldEveryWriterOn(magic);
  if (SystemOpsInUse()) {
    std::lock_guard lock(g_known_mutex);
    g_known[device] = trusted;
  }
  return trusted;
}

// The system's lease break time, asked once a run; every time while a
// test's operations are installed.
std::chrono::seconds BreakTime() {
  if (!SystemOpsInUse()) return std::chrono::seconds(Ops().LeaseBreakSeconds());
  std::lock_guard lock(g_known_mutex);
  if (!g_break_seconds) g_break_seconds = Ops().LeaseBreakSeconds();
  return std::chrono::seconds(*g_break_seconds);
}

}  // namespace

bool OnLocalFileSystem(int fd, uint64_t device) { return TrustedHere(fd, device); }

void ForgetFileSystems() {
  std::lock_guard lock(g_known_mutex);
  g_known.clear();
  g_break_seconds.reset();
}

// Local disk and memory file systems: every open and truncation of their
// files goes through this system's lease check.
bool LeasesHoldEveryWriterOn(long magic) { return IsLocalFileSystem(magic); }

FileLease::Taken FileLease::Take(int fd, Kind kind, uint64_t device) {
  Release();
  if (!TrustedHere(fd, device)) return Taken::kNotHere;
  // A write under a write lease relies on its break time; read leases ask
  // for it only once broken (reading it costs a file open).
  if (kind == Kind::kWrite) {
    break_time_ = BreakTime();
    if (break_time_.count() <= 0) return Taken::kNotHere;
  }
  // Named before the lease is taken: the system names the taker's process
  // only where no owner is set.
  if (!NameNobodyAsLeaseOwner(fd, owner_thread_)) {
    owner_thread_.reset();
    return Taken::kNotHere;
  }
  const int type = kind == Kind::kRead ? F_RDLCK : F_WRLCK;
  for (int attempt = 1;; ++attempt) {
    if (Ops().SetLease(fd, type) == 0) {
      fd_ = fd;
      type_ = type;
      taken_at_ = std::chrono::steady_clock::now();
      return Taken::kHeld;
    }
    if (errno != EAGAIN || attempt == kAttempts) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt));
  }
  const Taken answer = errno == EAGAIN ? Taken::kOpenElsewhere : Taken::kNotHere;
  owner_thread_.reset();
  return answer;
}

bool FileLease::Unbroken() const { return held() && Ops().GetLease(fd_) == type_; }

bool FileLease::KeptOthersOut() const {
  if (Unbroken()) return true;
  if (!held()) return false;
  // A program that asked waits for the break time, counted from its asking,
  // which came after the lease was taken. The setting is read only for a
  // lease broken meanwhile (reading it for every lease costs a file open).
  const std::chrono::steady_clock::duration held_for = std::chrono::steady_clock::now() - taken_at_;
  return held_for < std::chrono::seconds(Ops().LeaseBreakSeconds());
}

void FileLease::Release() {
  const int saved = errno;
  if (fd_ >= 0) Ops().SetLease(fd_, F_UNLCK);
  fd_ = -1;
  owner_thread_.reset();
  errno = saved;
}

}  // namespace tenvik::platform
