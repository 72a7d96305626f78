#pragma once
// Asking file systems that may not answer (a FUSE daemon, a network share;
// platform/mount_table.h tells them) whether they answer now, without
// waiting for them longer than a deadline. Each is asked on a thread of its
// own for its figures (statfs at its mount point, which the daemon or the
// server itself answers, whatever the kernel keeps of its files); the
// caller waits at most the deadline. One that has not answered an earlier
// question yet counts as silent at once, without a new question, until its
// late answer comes: a share that hangs holds one thread of the engine's,
// not one per question.
//
// The asking threads block every signal (a host's signal is never taken
// on one); one that answered in time has ended when the caller goes on,
// one left waiting ends by itself once answered, and a later question joins
// it. What a process knows of its shares is its own: the child of a fork
// asks each afresh (the threads its parent left waiting are not its own). One the system refuses
// (threads run short) leaves its file system unasked. Asking it on the
// calling thread instead could wait for ever: the caller treats it as one
// that did not answer, and says why.
#include <chrono>
#include <vector>

#include "platform/mount_table.h"

namespace tenvik::platform {

enum class MountAnswer : unsigned char {
  kAnswered,
  kSilent,    // did not answer within the deadline (or has not since an earlier question)
  kNotAsked,  // no thread could be started to ask it
};

// Asks each of `mounts` at once, all within one `deadline`.
std::vector<MountAnswer> AskMounts(const std::vector<const Mount*>& mounts,
                                   std::chrono::milliseconds deadline);

}  // namespace tenvik::platform
