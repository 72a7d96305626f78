#include "services/files/answer_probe.h"

#include <sys/vfs.h>

#include <QFile>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "services/files/file_system_kinds.h"
#include "services/files/mount_table.h"
#include "services/files/path_place.h"

namespace tenvik::program {

namespace {

// One question on its own thread: the thread that asks and the caller that
// waits share it; the thread keeps it until its answer comes, however late.
struct Question {
  explicit Question(MountTable mounts) : table(std::move(mounts)) {}
  const MountTable table;
  QList<QByteArray> paths;
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  // The walk came to a file system that had not answered an earlier
  // question, and stopped there without asking it.
  bool met_silence = false;
  // The caller no longer waits: the silence it left counts until the answer.
  bool left_behind = false;
  std::optional<Mount> asking;  // the file system that may not answer asked now
};

struct SilentMount {
  Silence silence;
  std::shared_ptr<Question> waiting;
};

// Lock order: a question's mutex, then this one.
std::mutex& SilentMutex() {
  static std::mutex mutex;
  return mutex;
}

// The file systems that have not answered yet, by the system's number of
// their mount (another one mounted there later is asked afresh).
std::map<int, SilentMount>& SilentMounts() {
  static auto* mounts = new std::map<int, SilentMount>;  // outlives every thread still asking
  return *mounts;
}

std::optional<Silence> KnownSilence(int mount_id) {
  std::lock_guard lock(SilentMutex());
  const auto known = SilentMounts().find(mount_id);
  if (known == SilentMounts().end()) return std::nullopt;
  return known->second.silence;
}

Silence SilenceOfMount(const Mount& mount) { return {mount.point, mount.type}; }

void Ask(const std::shared_ptr<Question>& question) {
  std::set<int> asked;
  bool stop = false;
  for (const QByteArray& path : question->paths) {
    WalkPath(path, question->table, [&](const Mount& mount) {
      if (stop) return false;
      if (AnswersLikeADisk(mount)) return true;
      {
        std::lock_guard lock(question->mutex);
        question->asking = mount;
        if (KnownSilence(mount.id)) {
          question->met_silence = stop = true;
          question->changed.notify_all();
          return false;
        }
      }
      // Its figures come from the daemon or server itself, whatever it
      // keeps cached of the files; what they say does not matter here. An
      // overlay's come from one layer only: each layer that may not answer
      // is asked for its own.
      const auto ask = [&](const Mount& asked_mount) {
        if (!asked.insert(asked_mount.id).second) return;
        struct statfs figures {};
        (void)::statfs(asked_mount.point.constData(), &figures);
      };
      ask(mount);
      for (const Mount& layer : mount.layers) {
        if (!AnswersLikeADisk(layer)) ask(layer);
      }
      return true;
    });
    if (stop) break;
  }
  std::lock_guard lock(question->mutex);
  question->done = true;
  if (question->left_behind) {
    std::lock_guard silent_lock(SilentMutex());
    std::erase_if(SilentMounts(), [&](const auto& entry) { return entry.second.waiting == question; });
  }
  question->changed.notify_all();
}

std::optional<Silence> FirstSilence(const QList<std::optional<Silence>>& silences) {
  for (const std::optional<Silence>& silence : silences) {
    if (silence) return silence;
  }
  return std::nullopt;
}

QList<QByteArray> Encoded(const QStringList& paths) {
  QList<QByteArray> encoded;
  for (const QString& path : paths) encoded.append(QFile::encodeName(path));
  return encoded;
}

}  // namespace

QList<std::optional<Silence>> SilencesOf(const QList<QByteArray>& paths,
                                         std::chrono::milliseconds deadline) {
  // Callers ask for what a folder or a box holds, often nothing: the mount
  // table is read only where there is a path to place.
  if (paths.isEmpty()) return {};
  return SilencesOf(paths, MountTable::Current(), deadline);
}

QList<std::optional<Silence>> SilencesOf(const QList<QByteArray>& paths, const MountTable& table,
                                         std::chrono::milliseconds deadline) {
  QList<std::optional<Silence>> silences(paths.size());
  // One question for the paths behind each file system that may not answer.
  std::map<int, std::shared_ptr<Question>> questions;
  std::map<int, Silence> first_on_the_way;
  QList<int> question_of(paths.size(), -1);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const PathPlace place = WalkPath(paths[i], table, AnswersLikeADisk);
    if (place.local) continue;
    if ((silences[i] = KnownSilence(place.mount_id))) continue;
    auto& question = questions[place.mount_id];
    if (!question) question = std::make_shared<Question>(table);
    question->paths.append(paths[i]);
    first_on_the_way[place.mount_id] = {place.mount, place.type};
    question_of[i] = place.mount_id;
  }
  for (auto& [mount_id, question] : questions) {
    try {
      std::thread([question = question] { Ask(question); }).detach();
    } catch (const std::system_error&) {
      Ask(question);  // no thread to be had: the window waits as it would have
    }
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::map<int, std::optional<Silence>> answers;
  for (auto& [mount_id, question] : questions) {
    std::unique_lock lock(question->mutex);
    question->changed.wait_until(lock, until, [&] { return question->done || question->met_silence; });
    if (question->done && !question->met_silence) {
      answers[mount_id] = std::nullopt;
      continue;
    }
    const Silence silence =
        question->asking ? SilenceOfMount(*question->asking) : first_on_the_way[mount_id];
    answers[mount_id] = silence;
    if (question->met_silence || question->done) continue;
    question->left_behind = true;
    const int silent_id = question->asking ? question->asking->id : mount_id;
    std::lock_guard silent_lock(SilentMutex());
    SilentMounts()[silent_id] = {silence, question};
  }
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (question_of[i] >= 0) silences[i] = answers[question_of[i]];
  }
  return silences;
}

std::optional<Silence> SilenceOf(const QList<QByteArray>& paths, std::chrono::milliseconds deadline) {
  return FirstSilence(SilencesOf(paths, deadline));
}

std::optional<Silence> SilenceOf(const QStringList& paths, std::chrono::milliseconds deadline) {
  return SilenceOf(Encoded(paths), deadline);
}

std::optional<Silence> SilenceOf(const QStringList& paths, const MountTable& table,
                                 std::chrono::milliseconds deadline) {
  return FirstSilence(SilencesOf(Encoded(paths), table, deadline));
}

QString DidNotAnswer(const Silence& silence) {
  const auto seconds = std::chrono::duration<double>(kAnswerDeadline).count();
  return QFile::decodeName(silence.mount) + QStringLiteral(" did not answer within ") +
         QString::number(seconds) + QStringLiteral(" s");
}

}  // namespace tenvik::program
