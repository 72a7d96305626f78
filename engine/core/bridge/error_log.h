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

  // The record's text for a given local time; exposed for tests. Each text
  // is shown as ShownInRecord (tenvik130/record_text.h) shows it: one line
  // whatever it holds.
  static std::string FormatRecord(const std::tm& local_time, const char* message,
                                  const char* context, const char* module, const char* routine);

 private:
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
// The same, unless a record is being written at that moment (-1 then): it
// never waits. For a child forked while a call ran, where a thread the fork
// left behind may hold the log's lock for ever.
int32_t LogErrorUngatedIfFree(const char* message, const char* context,
                              const char* routine) noexcept;

// Called before each record LogError writes on the thread that set it (not
// again while it runs): a run that finishes earlier files on other threads
// writes their records first, so every record keeps its place. Null clears it.
using RecordGate = void (*)(void* context);
void SetRecordGate(RecordGate gate, void* context);

}  // namespace tenvik
