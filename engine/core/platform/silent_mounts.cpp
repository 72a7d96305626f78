#include "platform/silent_mounts.h"

#include <pthread.h>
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

void* Ask(void* argument) {
  const std::unique_ptr<std::shared_ptr<Question>> held(static_cast<std::shared_ptr<Question>*>(argument));
  Question& question = **held;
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
  return nullptr;
}

// Starts the question's thread: every signal blocked, a small stack.
bool StartAsking(const std::shared_ptr<Question>& question, pthread_t& thread) {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  sigset_t all;
  sigfillset(&all);
  bool ready = ::pthread_attr_setsigmask_np(&attributes, &all) == 0 &&
               ::pthread_attr_setstacksize(&attributes, 256 * 1024) == 0;
  auto* held = new std::shared_ptr<Question>(question);
  ready = ready && CreateThread(&thread, &attributes, Ask, held) == 0;
  ::pthread_attr_destroy(&attributes);
  if (!ready) delete held;
  return ready;
}

}  // namespace

std::vector<MountAnswer> AskMounts(const std::vector<const Mount*>& mounts,
                                   std::chrono::milliseconds deadline) {
  std::vector<MountAnswer> answers(mounts.size(), MountAnswer::kAnswered);
  std::vector<std::shared_ptr<Question>> questions(mounts.size());
  std::vector<pthread_t> threads(mounts.size());
  for (size_t i = 0; i < mounts.size(); ++i) {
    if (KnownSilent(*mounts[i])) {
      answers[i] = MountAnswer::kSilent;
      continue;
    }
    questions[i] = std::make_shared<Question>(*mounts[i]);
    if (!StartAsking(questions[i], threads[i])) {
      questions[i].reset();
      answers[i] = MountAnswer::kNotAsked;
    }
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (size_t i = 0; i < mounts.size(); ++i) {
    const std::shared_ptr<Question>& question = questions[i];
    if (!question) continue;
    bool answered;
    {
      std::unique_lock lock(question->mutex);
      answered = question->answered.wait_until(lock, until, [&] { return question->done; });
      if (!answered) {
        answers[i] = MountAnswer::kSilent;
        question->left_behind = true;
        std::lock_guard silent_lock(SilentMutex());
        SilentMounts()[question->key] = question;
      }
    }
    // One that answered has ended, or is ending: no thread of the engine's
    // outlives the call but one left waiting for a share.
    if (answered) {
      ::pthread_join(threads[i], nullptr);
    } else {
      ::pthread_detach(threads[i]);
    }
  }
  return answers;
}

}  // namespace tenvik::platform
