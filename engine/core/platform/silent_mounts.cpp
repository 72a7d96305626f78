#include "platform/silent_mounts.h"

#include <vector>
#include <signal.h>
#include <sys/vfs.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/thread_start.h"

namespace tenvik::platform {

namespace {

// A mount by the system's number and its point: another one mounted there
// later, or given the number again, is asked afresh.
using MountKey = std::pair<int, std::string>;

// One question on its own thread: the thread and the caller that waits
// share it; the thread keeps it until its answer comes, however late.
struct Question {
  explicit Question(const Mount& mount) : key(mount.id, mount.point) {}
  const MountKey key;
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  bool left_behind = false;  // the caller no longer waits: it counts as silent until done
};

// Lock order: a question's mutex, then this one.
std::mutex& SilentMutex() {
  static std::mutex mutex;
  return mutex;
}

// The mounts whose question is still unanswered past its deadline.
std::map<MountKey, std::shared_ptr<Question>>& SilentMounts() {
  static auto* mounts = new std::map<MountKey, std::shared_ptr<Question>>;  // outlives every asker
  return *mounts;
}

bool KnownSilent(const Mount& mount) {
  std::lock_guard lock(SilentMutex());
  return SilentMounts().contains(MountKey(mount.id, mount.point));
}

void Ask(const std::shared_ptr<Question>& held) {
  Question& question = *held;
  // Its figures come from the daemon or server itself; what they say does
  // not matter here, only that they came.
  struct statfs figures {};
  (void)::statfs(question.key.second.c_str(), &figures);
  std::lock_guard lock(question.mutex);
  question.done = true;
  if (question.left_behind) {
    std::lock_guard silent_lock(SilentMutex());
    const auto known = SilentMounts().find(question.key);
    if (known != SilentMounts().end() && known->second.get() == &question) SilentMounts().erase(known);
  }
  question.answered.notify_all();
}

// A question and the thread that asks it. The thread holds only the
// question: the caller, or the list of those left behind, joins it.
struct Asker {
  std::shared_ptr<Question> question;
  Thread thread;
};

// The askers whose caller went on without their answer. Never destroyed:
// one may wait on a share for as long as the process lives.
std::vector<Asker>& LeftBehind() {
  static auto* askers = new std::vector<Asker>;
  return *askers;
}

// Joins the askers left behind whose answer has come since: their threads
// have ended or are ending.
void JoinAnsweredLeftBehind() {
  std::vector<Asker> answered;
  {
    std::lock_guard silent_lock(SilentMutex());
    std::vector<Asker>& left = LeftBehind();
    for (auto it = left.begin(); it != left.end();) {
      // Its mutex after SilentMutex breaks the lock order: tried only.
      std::unique_lock lock(it->question->mutex, std::try_to_lock);
      if (lock.owns_lock() && it->question->done) {
        lock.unlock();
        answered.push_back(std::move(*it));
        it = left.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Asker& asker : answered) asker.thread.join();
}

}  // namespace

std::vector<MountAnswer> AskMounts(const std::vector<const Mount*>& mounts,
                                   std::chrono::milliseconds deadline) {
  JoinAnsweredLeftBehind();
  std::vector<MountAnswer> answers(mounts.size(), MountAnswer::kAnswered);
  std::vector<Asker> askers(mounts.size());
  for (size_t i = 0; i < mounts.size(); ++i) {
    if (KnownSilent(*mounts[i])) {
      answers[i] = MountAnswer::kSilent;
      continue;
    }
    auto question = std::make_shared<Question>(*mounts[i]);
    // Every signal blocked on it: a host's signal is never taken there.
    if (!StartThread(askers[i].thread, [question] { Ask(question); }, true)) {
      answers[i] = MountAnswer::kNotAsked;
      continue;
    }
    askers[i].question = std::move(question);
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (size_t i = 0; i < mounts.size(); ++i) {
    Asker& asker = askers[i];
    if (!asker.question) continue;
    Question& question = *asker.question;
    bool answered;
    {
      std::unique_lock lock(question.mutex);
      answered = question.answered.wait_until(lock, until, [&] { return question.done; });
      if (!answered) {
        answers[i] = MountAnswer::kSilent;
        question.left_behind = true;
        std::lock_guard silent_lock(SilentMutex());
        SilentMounts()[question.key] = asker.question;
        LeftBehind().push_back(std::move(asker));
      }
    }
    // One that answered has ended, or is ending: no thread of the engine's
    // outlives the call but one left waiting for a share.
    if (answered) asker.thread.join();
  }
  return answers;
}

}  // namespace tenvik::platform
