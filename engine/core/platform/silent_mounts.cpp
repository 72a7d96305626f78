#include "platform/silent_mounts.h"

#include <sys/vfs.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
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

// A question and the thread that asks it. The thread holds only the
// question: the caller, or the list of those left behind, joins it.
struct Asker {
  std::shared_ptr<Question> question;
  Thread thread;
};

// What one process knows of its questions. Never destroyed: a thread left
// waiting on a share may note its answer for as long as the process lives.
// The child of a fork finds its parent's, whose threads it does not have
// and whose lock one of them may have held at the fork (noting a late
// answer): it makes its own and asks each share afresh.
struct Questions {
  const uint32_t process = ThisProcessTag();
  // Lock order: a question's mutex, then this one.
  std::mutex mutex;
  // The mounts whose question is still unanswered past its deadline.
  std::map<MountKey, std::shared_ptr<Question>> silent;
  // The askers whose caller went on without their answer, and room kept
  // in it for the callers asking now.
  std::vector<Asker> left_behind;
  size_t promised = 0;
};
std::atomic<Questions*> g_questions{nullptr};

Questions& QuestionsOfThisProcess() {
  Questions* known = g_questions.load(std::memory_order_acquire);
  if (known != nullptr && known->process == ThisProcessTag()) return *known;
  auto made = std::make_unique<Questions>();
  if (g_questions.compare_exchange_strong(known, made.get(), std::memory_order_acq_rel)) {
    return *made.release();
  }
  // Another thread of this process made them first.
  return *known;
}

bool KnownSilent(Questions& questions, const Mount& mount) {
  std::lock_guard lock(questions.mutex);
  return questions.silent.contains(MountKey(mount.id, mount.point));
}

void Ask(Questions& questions, Question& question) {
  // Its figures come from the daemon or server itself; what they say does
  // not matter here, only that they came.
  struct statfs figures {};
  (void)::statfs(question.key.second.c_str(), &figures);
  std::lock_guard lock(question.mutex);
  question.done = true;
  if (question.left_behind) {
    std::lock_guard silent_lock(questions.mutex);
    const auto known = questions.silent.find(question.key);
    if (known != questions.silent.end() && known->second.get() == &question) {
      questions.silent.erase(known);
    }
  }
  question.answered.notify_all();
}

// Joins the askers left behind whose answer has come since: their threads
// have ended or are ending.
void JoinAnsweredLeftBehind(Questions& questions) {
  std::vector<Asker> answered;
  {
    std::lock_guard silent_lock(questions.mutex);
    std::vector<Asker>& left = questions.left_behind;
    for (auto it = left.begin(); it != left.end();) {
      // Its mutex after the list's breaks the lock order: tried only.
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
  Questions& questions = QuestionsOfThisProcess();
  JoinAnsweredLeftBehind(questions);
  std::vector<MountAnswer> answers(mounts.size(), MountAnswer::kAnswered);
  std::vector<Asker> askers(mounts.size());
  // Room in the list for every thread this call may leave behind, made
  // before any starts; memory running short leaves every share unasked (no
  // started thread is ever left unjoined by an exception).
  bool room = true;
  try {
    std::lock_guard silent_lock(questions.mutex);
    questions.left_behind.reserve(questions.left_behind.size() + questions.promised +
                                  mounts.size());
    questions.promised += mounts.size();
  } catch (const std::bad_alloc&) {
    room = false;
  }
  for (size_t i = 0; i < mounts.size(); ++i) {
    if (KnownSilent(questions, *mounts[i])) {
      answers[i] = MountAnswer::kSilent;
      continue;
    }
    try {
      auto question = room ? std::make_shared<Question>(*mounts[i]) : nullptr;
      // Every signal blocked on it: a host's signal is never taken there.
      const auto ask = [&questions, question] { Ask(questions, *question); };
      if (question == nullptr || !StartThread(askers[i].thread, ask, true)) {
        answers[i] = MountAnswer::kNotAsked;
        continue;
      }
      askers[i].question = std::move(question);
    } catch (const std::bad_alloc&) {
      answers[i] = MountAnswer::kNotAsked;
    }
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
        std::lock_guard silent_lock(questions.mutex);
        try {
          questions.silent[question.key] = asker.question;
          question.left_behind = true;
        } catch (const std::bad_alloc&) {
          // Not noted: silent this once, asked afresh next time.
        }
        questions.left_behind.push_back(std::move(asker));  // room made above
      }
    }
    // One that answered has ended, or is ending: no thread of the engine's
    // outlives the call but one left waiting for a share.
    if (answered) asker.thread.join();
  }
  if (room) {
    std::lock_guard silent_lock(questions.mutex);
    questions.promised -= mounts.size();
  }
  return answers;
}

}  // namespace tenvik::platform
