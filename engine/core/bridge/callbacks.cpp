/*
 * Keeps the host's registered callbacks and one shared wide text buffer. It calls the host through
 * trampolines that convert each text into that buffer and turn any exception into a logged record
 * and a fixed failure value. The interr and report hooks and the prompt wrappers read the stored
 * callbacks. Without the buffer, every text call answers -1.
 */
#include "bridge/callbacks.h"

#include <memory>

#include "bridge/error_log.h"
#include "bridge/export_frame.h"
#include "text/utf16.h"

namespace tenvik::bridge {

namespace {

EngineCallbacks g_callbacks{};
// Every text callback shares this buffer, and each conversion overwrites it, so a text sent to the
// host holds only until the next call.
std::unique_ptr<char16_t[]> g_text_buffer;

// The trampolines fail with 0 for interrupt and report and with -1 for texts.
template <class Body>
int32_t Trap(const char* routine, int32_t on_failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    LogErrorNoThrow("Runtime error", "Default error handler", routine);
    return on_failure;
  }
}

bool ConvertText(std::string_view text) {
  // An empty text is never sent, and neither is any text before AllocateTextBuffer or after
  // FreeTextBuffer.
  if (text.empty() || !g_text_buffer) return false;
  Utf8ToUtf16(text, g_text_buffer.get(), kTextBufferUnits);
  return true;
}

}  // namespace

void SetCallbacks(const EngineCallbacks& callbacks) { g_callbacks = callbacks; }
const EngineCallbacks& Callbacks() { return g_callbacks; }

void AllocateTextBuffer() {
  g_text_buffer = std::make_unique<char16_t[]>(kTextBufferUnits);
}
void FreeTextBuffer() { g_text_buffer.reset(); }

int32_t cb_lng(TvCheckInterruptCallback callback) {
  return Trap("cb_lng", 0, [&] { return callback ? callback() : 0; });
}

int32_t cb_lng_str(TvShowInfoCallback callback, std::string_view text) {
  return Trap("cb_lng_str", -1, [&]() -> int32_t {
    if (!callback || !ConvertText(text)) return -1;
    return callback(g_text_buffer.get());
  });
}

int32_t cb_lng_str_lng(TvPrompt2Callback callback, std::string_view text, int32_t number) {
  return Trap("cb_lng_str_lng", -1, [&]() -> int32_t {
    if (!callback || !ConvertText(text)) return -1;
    return callback(g_text_buffer.get(), number);
  });
}

int32_t cb_lng_report(TvShowReportCallback callback, ProgressRecord* record) {
  return Trap("cb_lng_report", 0, [&] { return callback ? callback(record) : 0; });
}

int32_t interr() {
  return Trap("interr", 0, [] {
    if (!g_callbacks.cbCheckInterrupt) return 0;
    // Any nonzero answer from the host counts as an interruption and becomes 1.
    return cb_lng(g_callbacks.cbCheckInterrupt) != 0 ? 1 : 0;
  });
}

int32_t report(ProgressRecord* record) {
  return Trap("report", 0, [&] {
    if (!g_callbacks.cbShowReport || !record) return 0;
    // Answers 1 once the report is handed over, whatever the host's callback returned.
    cb_lng_report(g_callbacks.cbShowReport, record);
    return 1;
  });
}

void ShowInfo(std::string_view text) {
  if (g_callbacks.cbShowInfo) cb_lng_str(g_callbacks.cbShowInfo, text);
}

bool HasPrompt() { return g_callbacks.cbPrompt != nullptr; }
int32_t Prompt(std::string_view file_name) {
  // A missing cbPrompt reaches cb_lng_str as null, which answers -1.
  return cb_lng_str(g_callbacks.cbPrompt, file_name);
}

bool HasPrompt2() { return g_callbacks.cbPrompt2 != nullptr; }
int32_t Prompt2(std::string_view full_path, int32_t mode) {
  // The host's match viewer works on the match list and the view while the
  // run waits here: its calls are let in until the answer comes.
  const ReviewPromptOpen review;
  return cb_lng_str_lng(g_callbacks.cbPrompt2, full_path, mode);
}

}  // namespace tenvik::bridge
