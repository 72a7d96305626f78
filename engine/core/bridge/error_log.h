#pragma once
// The engine's records in the shared error file, and LogError, the front
// door every part of the engine records a failure through.
#include <cstdint>
#include <ctime>
#include <string>

namespace tenvik {

class ErrorLog {
 public:
  // An empty path leaves no error file named. Taken under the lock the log
  // in use is written under.
  void SetFile(std::string path);
  const std::string& file() const { return file_; }

  // Appends one record (CR LF line ends); the file is created with mode
  // 0600 when it does not exist. Answers 1, or -1 when nothing was written.
  int32_t Write(const char* message, const char* context, const char* module,
                const char* routine) const;

  // Appends the same record without taking any lock of the C library's or
  // allocating: for a child forked while a call ran, where a thread the
  // fork left behind may hold the time zone's lock or the allocator's. Its
  // time is LocalTimeNowWithoutLocks (text/time_stamp.h). One open, write
  // and close of the file; -1, with nothing written, where the record would
  // not fit the room kept for it on the stack.
  int32_t WriteWithoutLocks(const char* message, const char* context, const char* module,
                            const char* routine) const;

  // The record's text for a given local time; exposed for tests. Each text
  // is shown as ShownInRecord (tenvik130/record_text.h) shows it: one line
  // whatever it holds.
  static std::string FormatRecord(const std::tm& local_time, const char* message,
                                  const char* context, const char* module, const char* routine);
  // The same into `out`, of `room` bytes: answers the record's length,
  // whether or not it fit (nothing is written past `room`; `out` may be
  // null where `room` is 0). Allocates nothing.
  static size_t ComposeRecord(char* out, size_t room, const std::tm& local_time,
                              const char* message, const char* context, const char* module,
                              const char* routine);

 private:
  // Appends `size` bytes of a composed record to the file.
  int32_t Append(const char* record, size_t size) const;

  std::string file_;
};

// The log LogError writes to: the one the engine's process-wide objects
// hold while they exist (from Initialize to Terminate); none otherwise. A
// log is freed only after another one (or none) is in use.
void UseErrorLog(const ErrorLog* log);

// Appends a record with the module "Main"; -1 when no record could be
// written (no log in use, no file named, a failed write).
int32_t LogError(const char* message, const char* context, const char* routine);
int32_t LogErrorNoThrow(const char* message, const char* context, const char* routine) noexcept;
// Appends a record at once, never through the record gate below: for a
// record written inside a host callback, where the gate could call the
// host again.
int32_t LogErrorUngated(const char* message, const char* context, const char* routine) noexcept;
// For a child forked while a call ran, where a thread the fork left behind
// may hold any lock for ever: the record, written by
// ErrorLog::WriteWithoutLocks, unless a record is being written or the file
// named at that moment (-1 then). It never waits, takes no lock of the C
// library's and allocates nothing.
int32_t LogErrorInForkedChild(const char* message, const char* context,
                              const char* routine) noexcept;

// Called before each record LogError writes on the thread that set it (not
// again while it runs): a run that finishes earlier files on other threads
// writes their records first, so every record keeps its place. Null clears it.
using RecordGate = void (*)(void* context);
void SetRecordGate(RecordGate gate, void* context);

}  // namespace tenvik
