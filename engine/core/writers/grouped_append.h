#pragma once
// Lines appended to one file by several threads and made durable in
// groups: a thread that needs its line durable flushes the file and its
// folder once for every line appended so far, and the threads whose lines
// were appended meanwhile wait for that one flush instead of each making
// its own. Lines stay in the order they were appended, and the file only
// ever grows by whole lines: a line whose write or flush failed is cut off
// again, with every line appended after it (those fail too), so a crash
// leaves the durable lines whole, followed at most by lines not yet
// flushed.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tenvik::writers {

class GroupedAppend {
 public:
  // Whether every flush flushes the folder too (it holds the names of what
  // the lines point to), or only the flush that first makes the file's own
  // name durable.
  enum class FolderFlushes { kEveryFlush, kOnceMade };
  explicit GroupedAppend(FolderFlushes folder = FolderFlushes::kEveryFlush) : folder_(folder) {}
  // Closes the file; waits for nothing (the callers have flushed or failed).
  ~GroupedAppend();
  GroupedAppend(const GroupedAppend&) = delete;
  GroupedAppend& operator=(const GroupedAppend&) = delete;

  // Appends `bytes` to `path` (created with mode 0600 when missing; every
  // call names the same path). A ticket for Flush, or false with errno set
  // (the file then holds what it held before).
  bool Append(const std::string& path, std::string_view bytes, uint64_t& ticket);
  // Waits until the line of `ticket`, every line before it and the folder
  // holding the file are flushed. False with errno set when that flush
  // failed: the line and every line after it are then cut off.
  bool Flush(uint64_t ticket);

 private:
  // Every line appended and neither durable nor failed yet made durable (or
  // failed) by this thread; the lock is let go during the flush.
  void FlushGroup(std::unique_lock<std::mutex>& lock);

  struct Failure {
    uint64_t from;  // the tickets from here
    uint64_t to;    // up to here failed
    int error;
  };

  const FolderFlushes folder_;
  bool folder_durable_ = false;  // kOnceMade: the file's name is
  std::mutex mutex_;
  std::condition_variable flushed_;
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;          // the file's size after the last line appended
  uint64_t durable_size_ = 0;  // its size after the last line flushed
  uint64_t next_ticket_ = 0;   // tickets below are appended
  uint64_t durable_ = 0;       // tickets below are flushed, or failed
  std::vector<Failure> failures_;
  bool flushing_ = false;
};

}  // namespace tenvik::writers
