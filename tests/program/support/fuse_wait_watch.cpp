/*
 * Samples, from a thread of its own, where the kernel holds the thread that made the watch. The
 * constructor records the caller's kernel thread id, and starts the watcher only if that thread's
 * /proc stack can be read. Every 5 ms the watcher checks for FUSE frames or the uninterruptible
 * state. It times each unbroken run of such samples, publishing the longest through an atomic and
 * the stack seen then under a mutex. The destructor sets ending_ and joins, so it waits at most
 * one sample.
 */
#include "support/fuse_wait_watch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <optional>

namespace tenvik::testing {

namespace {

constexpr std::chrono::milliseconds kEvery(5);

QByteArray StackOf(pid_t thread) {
  QFile stack(QStringLiteral("/proc/self/task/%1/stack").arg(thread));
  return stack.open(QIODevice::ReadOnly) ? stack.readAll() : QByteArray();
}

// Held uninterruptibly ("D"): its state is the field after the name, which
// ends at the last ")".
bool HeldInTheKernel(pid_t thread) {
  QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray fields = stat.readAll();
  // The name may itself hold ")", so the last one ends it; end + 2 skips ") " and lands on the
  // state letter.
  const qsizetype end = fields.lastIndexOf(')');
  return end >= 0 && fields.mid(end + 2, 1) == "D";
}

}  // namespace

FuseWaitWatch::FuseWaitWatch() : thread_(pid_t(::syscall(SYS_gettid))) {
  sees_ = !StackOf(thread_).isEmpty();
  if (sees_) watcher_ = std::thread([this] { Watch(); });
}

FuseWaitWatch::~FuseWaitWatch() {
  ending_ = true;
  if (watcher_.joinable()) watcher_.join();
}

QString FuseWaitWatch::Where() const {
  std::lock_guard lock(where_mutex_);
  return where_;
}

void FuseWaitWatch::Watch() {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> since;
  while (!ending_) {
    const QByteArray stack = StackOf(thread_);
    const bool in_fuse =
        stack.contains("fuse_") || stack.contains("request_wait_answer") || HeldInTheKernel(thread_);
    // The clock starts on the first sample in FUSE and resets on the first one out, so only an
    // unbroken stretch counts, measured to the nearest 5 ms or so.
    if (in_fuse && !since) since = Clock::now();
    if (!in_fuse) since.reset();
    if (since) {
      const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *since).count();
      if (ms > longest_ms_) {
        longest_ms_ = ms;
        // Where() reads where_ from the test's thread, hence the lock; longest_ms_ is atomic and
        // needs none.
        std::lock_guard lock(where_mutex_);
        where_ = QString::fromLatin1(stack);
      }
    }
    std::this_thread::sleep_for(kEvery);
  }
}

}  // namespace tenvik::testing
