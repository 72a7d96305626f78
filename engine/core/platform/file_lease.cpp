#include "platform/file_lease.h"

#include <fcntl.h>
#include <linux/magic.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/file_ops.h"

namespace tenvik::platform {

namespace {

// A read that another program is about to finish is waited for: about
// 0.1 s in all, in growing steps.
constexpr int kAttempts = 10;

// Local disk and memory file systems: every open and truncation of their
// files goes through this system's lease check. Those <linux/magic.h>
// leaves out are spelled here.
constexpr long kXfs = 0x58465342;
constexpr long kExfat = 0x2011BAB0;
constexpr long kNtfs3 = 0x7366746e;
constexpr long kJfs = 0x3153464a;
constexpr long kBcachefs = 0xca451a4e;
constexpr long kZfs = 0x2fc12fc1;
constexpr long kHfsPlus = 0x482b;
constexpr long kTrusted[] = {
    EXT4_SUPER_MAGIC,  // ext2, ext3 and ext4 alike
    BTRFS_SUPER_MAGIC,
    kXfs,
    TMPFS_MAGIC,
    RAMFS_MAGIC,
    F2FS_SUPER_MAGIC,
    REISERFS_SUPER_MAGIC,
    MSDOS_SUPER_MAGIC,
    kExfat,
    kNtfs3,
    kJfs,
    kBcachefs,
    NILFS_SUPER_MAGIC,
    kHfsPlus,
    UDF_SUPER_MAGIC,
    kZfs,
};

std::mutex g_known_mutex;
std::unordered_map<uint64_t, bool> g_known;  // whether leases hold every writer, by device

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

}  // namespace

void ForgetFileSystems() {
  std::lock_guard lock(g_known_mutex);
  g_known.clear();
}

bool LeasesHoldEveryWriterOn(long magic) {
  for (const long trusted : kTrusted) {
    if (magic == trusted) return true;
  }
  return false;
}

FileLease::Taken FileLease::Take(int fd, Kind kind, uint64_t device) {
  Release();
  if (!TrustedHere(fd, device)) return Taken::kNotHere;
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
