#pragma once
// The folders of one walk, read ahead of it on worker threads. The walk
// itself stays on the calling thread, in its own order, with every call to
// the host; it takes each folder when it comes to it, reading it there
// itself when no worker has begun it, or waiting for the worker that has.
// Workers take the folders nearest the walk first (the last found first,
// the subfolders of a folder in walk order), and stop reading ahead while
// many entries wait to be walked, so memory stays bounded on any tree.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/folder_read.h"
#include "platform/thread_start.h"

namespace tenvik {

class FolderReadAhead {
 public:
  struct Folder {
    explicit Folder(std::string path) : path(std::move(path)) {}
    std::string path;
    FolderRead read;
    bool readable = false;
    // The subfolders the walk enters, in walk order: known once read.
    std::vector<std::unique_ptr<Folder>> subfolders;

   private:
    friend class FolderReadAhead;
    enum class State : uint8_t { kWaiting, kReading, kRead };
    State state = State::kWaiting;
    std::exception_ptr failure;  // what reading it threw
  };

  // Starts `workers` threads, or as many as the system gives (none: the
  // calling thread reads every folder).
  FolderReadAhead(const FolderReadOptions& options, size_t workers);
  // Stops the workers, also in the middle of a folder, and waits for them.
  ~FolderReadAhead();
  FolderReadAhead(const FolderReadAhead&) = delete;
  FolderReadAhead& operator=(const FolderReadAhead&) = delete;

  // `folder` read, with its subfolders listed: at once when a worker has
  // read it, else after reading it or waiting for it. Rethrows what the
  // reading threw.
  Folder& Take(Folder& folder);
  // The walk is done with `folder`'s entries: they are freed, and workers
  // may read further ahead.
  void Done(Folder& folder);

 private:
  void Work();
  // Reads `folder` and lists its subfolders; called without the lock.
  void ReadOne(Folder& folder);
  // Under the lock: marks `folder` read and queues its subfolders.
  void Publish(Folder& folder);

  const FolderReadOptions options_;
  std::mutex mutex_;
  // Workers wait for folders to read, the walk for the folder it is at;
  // each is woken only when that can have changed.
  std::condition_variable work_;
  std::condition_variable walk_;
  const Folder* walk_waits_for_ = nullptr;
  std::vector<Folder*> waiting_;  // a stack: the next to read on top
  size_t entries_ahead_ = 0;      // of folders read and not yet done with
  std::atomic<bool> stop_{false};
  std::vector<platform::Thread> workers_;
};

}  // namespace tenvik
