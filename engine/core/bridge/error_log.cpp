#include "bridge/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "tenvik130/record_text.h"
#include "text/time_stamp.h"

namespace tenvik {

namespace {
// A call refused on another thread writes its record while this thread may
// be starting or ending the engine (Initialize, Terminate) or naming its
// error file: the log in use, its file name and every record written
// through it are taken under this lock.
std::mutex g_log_mutex;
const ErrorLog* g_log = nullptr;

int32_t WriteToLogInUse(const char* message, const char* context, const char* routine) {
  const std::lock_guard lock(g_log_mutex);
  if (g_log == nullptr) return -1;
  return g_log->Write(message, context, "Main", routine);
}

int32_t WriteToLogInUseIfFree(const char* message, const char* context, const char* routine) {
  // A try of a mutex is one atomic exchange: no system call, no wait.
  const std::unique_lock lock(g_log_mutex, std::try_to_lock);
  if (!lock.owns_lock() || g_log == nullptr) return -1;
  return g_log->WriteWithoutLocks(message, context, "Main", routine);
}
}  // namespace

void UseErrorLog(const ErrorLog* log) {
  const std::lock_guard lock(g_log_mutex);
  g_log = log;
}

void ErrorLog::SetFile(std::string path) {
  // A record written without the C library's locks takes the offset from
  // UTC the engine last found: found here, before any record is written.
  LocalTimeNow();
  const std::lock_guard lock(g_log_mutex);
  file_ = std::move(path);
}

namespace {

// Thread-local: records written on other threads never open the gate.
thread_local RecordGate t_gate = nullptr;
thread_local void* t_gate_context = nullptr;
thread_local bool t_in_gate = false;

}  // namespace

void SetRecordGate(RecordGate gate, void* context) {
  t_gate = gate;
  t_gate_context = context;
}

int32_t LogError(const char* message, const char* context, const char* routine) {
  if (t_gate != nullptr && !t_in_gate) {
    t_in_gate = true;
    const int saved = errno;
    try {
      t_gate(t_gate_context);
    } catch (...) {
      t_in_gate = false;
      throw;
    }
    t_in_gate = false;
    errno = saved;
  }
  return WriteToLogInUse(message, context, routine);
}

int32_t LogErrorNoThrow(const char* message, const char* context, const char* routine) noexcept {
  try {
    return LogError(message, context, routine);
  } catch (...) {
    return -1;
  }
}

int32_t LogErrorUngated(const char* message, const char* context, const char* routine) noexcept {
  try {
    return WriteToLogInUse(message, context, routine);
  } catch (...) {
    return -1;
  }
}

int32_t LogErrorInForkedChild(const char* message, const char* context,
                              const char* routine) noexcept {
  return WriteToLogInUseIfFree(message, context, routine);
}

size_t ErrorLog::ComposeRecord(char* out, size_t room, const std::tm& t, const char* message,
                               const char* context, const char* module, const char* routine) {
  // Every record is composed here, so every text a record holds (a path
  // with a line break above all) is shown by the one rule that keeps each
  // field on its line.
  size_t at = WriteTimeStamp(t, out, room);
  const auto put = [&](char c) {
    if (at < room) out[at] = c;
    ++at;
  };
  const auto put_text = [&](std::string_view text) {
    for (const char c : text) put(c);
  };
  const auto put_field = [&](std::string_view label, const char* text) {
    put_text(label);
    ShowInRecord(text, put);
    put_text("\r\n");
  };
  put_text("\r\n\r\n");
  put_field("  message  : ", message);
  put_field("  context  : ", context);
  put_field("  module   : ", module);
  put_field("  routine  : ", routine);
  put_text("\r\n");
  return at;
}

std::string ErrorLog::FormatRecord(const std::tm& t, const char* message, const char* context,
                                   const char* module, const char* routine) {
  std::string record(ComposeRecord(nullptr, 0, t, message, context, module, routine), '\0');
  ComposeRecord(record.data(), record.size(), t, message, context, module, routine);
  return record;
}

int32_t ErrorLog::Write(const char* message, const char* context, const char* module,
                        const char* routine) const {
  if (file_.empty() || !message || !context || !module || !routine) return -1;
  const std::string record = FormatRecord(LocalTimeNow(), message, context, module, routine);
  return Append(record.data(), record.size());
}

int32_t ErrorLog::WriteWithoutLocks(const char* message, const char* context, const char* module,
                                    const char* routine) const {
  if (file_.empty() || !message || !context || !module || !routine) return -1;
  char record[1024];
  const size_t size = ComposeRecord(record, sizeof record, LocalTimeNowWithoutLocks(), message,
                                    context, module, routine);
  return size <= sizeof record ? Append(record, size) : -1;
}

int32_t ErrorLog::Append(const char* record, size_t size) const {
  // Straight to the system, not through the file-operations layer: a
  // failure a test makes there must still be recorded, and recording it
  // must not count among the calls the test numbers.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::write(fd, record + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  return ok ? 1 : -1;
}

}  // namespace tenvik
