#include "files/folder_read_ahead.h"

#include <algorithm>

#include "platform/paths.h"
#include "platform/thread_start.h"
#include "platform/trash.h"

namespace tenvik {

namespace {

// Workers pause while this many entries wait to be walked: enough to keep
// the walk fed on trees of small folders, little memory on any tree.
constexpr size_t kMostEntriesAhead = size_t{1} << 18;

}  // namespace

FolderReadAhead::FolderReadAhead(const FolderReadOptions& options, size_t workers)
    : options_(options) {
  workers_.reserve(workers);
  for (size_t i = 0; i < workers; ++i) {
    platform::Thread worker;
    // Where the system refuses one (threads run short), the walk goes on
    // with those there are; with none, it reads every folder itself.
    if (!platform::StartThread(worker, [this] { Work(); })) break;
    workers_.push_back(std::move(worker));
  }
}

FolderReadAhead::~FolderReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (platform::Thread& worker : workers_) worker.join();
}

FolderReadAhead::Folder& FolderReadAhead::Take(Folder& folder) {
  std::unique_lock lock(mutex_);
  if (folder.state == Folder::State::kWaiting) {
    // No worker has begun it: the walk would only wait, so it reads it.
    // It is near the top of the stack when it is there at all.
    const auto queued = std::find(waiting_.rbegin(), waiting_.rend(), &folder);
    if (queued != waiting_.rend()) waiting_.erase(std::next(queued).base());
    folder.state = Folder::State::kReading;
    lock.unlock();
    ReadOne(folder);
    lock.lock();
    Publish(folder);
  } else {
    walk_waits_for_ = &folder;
    walk_.wait(lock, [&] { return folder.state == Folder::State::kRead; });
    walk_waits_for_ = nullptr;
  }
  if (folder.failure) std::rethrow_exception(folder.failure);
  return folder;
}

void FolderReadAhead::Done(Folder& folder) {
  const size_t entries = folder.read.entries().size();
  folder.read.Release();
  std::lock_guard lock(mutex_);
  const bool was_full = entries_ahead_ >= kMostEntriesAhead;
  entries_ahead_ -= std::min(entries, entries_ahead_);
  if (was_full && entries_ahead_ < kMostEntriesAhead) work_.notify_all();
}

void FolderReadAhead::ReadOne(Folder& folder) {
  try {
    folder.readable = folder.read.Read(folder.path, options_, &stop_);
    if (!folder.readable || !options_.with_subfolders) return;
    std::string sub;
    size_t count = 0;
    for (const FolderEntry& e : folder.read.entries()) count += e.kind == WalkKind::kFolder;
    folder.subfolders.reserve(count);
    for (const FolderEntry& e : folder.read.entries()) {
      if (e.kind != WalkKind::kFolder) continue;
      platform::JoinPath(sub, folder.path, folder.read.Name(e));
      if (platform::IsInTrash(sub)) continue;
      if (options_.mounts != nullptr && options_.mounts->MountedSilent(sub)) continue;
      folder.subfolders.push_back(std::make_unique<Folder>(sub));
    }
  } catch (...) {
    folder.failure = std::current_exception();
    folder.readable = false;
    folder.subfolders.clear();
  }
}

void FolderReadAhead::Publish(Folder& folder) {
  folder.state = Folder::State::kRead;
  entries_ahead_ += folder.read.entries().size();
  if (!workers_.empty() && !folder.subfolders.empty()) {
    // The first subfolder goes on top: the walk enters it next.
    for (auto sub = folder.subfolders.rbegin(); sub != folder.subfolders.rend(); ++sub) {
      waiting_.push_back(sub->get());
    }
    if (folder.subfolders.size() == 1) {
      work_.notify_one();
    } else {
      work_.notify_all();
    }
  }
  if (walk_waits_for_ == &folder) walk_.notify_one();
}

void FolderReadAhead::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] {
      return stop_ || (!waiting_.empty() && entries_ahead_ < kMostEntriesAhead);
    });
    if (stop_) return;
    Folder& folder = *waiting_.back();
    waiting_.pop_back();
    folder.state = Folder::State::kReading;
    lock.unlock();
    ReadOne(folder);
    lock.lock();
    Publish(folder);
  }
}

}  // namespace tenvik
