/*
 * One process-wide HostRecorder receives the engine's callbacks through free functions that
 * Callbacks hands out. Each callback but the error one stores its argument, appends a line to
 * `calls`, runs `inside_callback`, and answers from a queue the test filled or with a default.
 * Tests reach the same object through Current and clear it with Reset. ToUtf8 turns the engine's
 * UTF-16 text into the UTF-8 of those lines.
 */
#include "support/host_recorder.h"

#include <string>

namespace tenvik::testing {

namespace {

HostRecorder g_recorder;

// Pops the front answer, or gives `otherwise` when the test queued none.
int32_t Take(std::deque<int32_t>& queue, int32_t otherwise) {
  if (queue.empty()) return otherwise;
  const int32_t answer = queue.front();
  queue.pop_front();
  return answer;
}

void RunInside() {
  if (g_recorder.inside_callback) g_recorder.inside_callback();
}

// Records nothing, so `calls` never holds an error entry.
int32_t OnError() { return 0; }
int32_t OnReport(const ProgressRecord* record) {
  g_recorder.reports.push_back(*record);  // before the host reuses the engine's record
  // E.g. current 3 and total 10 at 30 percent logs "report 3/10 30%".
  g_recorder.calls.push_back("report " + std::to_string(record->current) + "/" +
                             std::to_string(record->total) + " " +
                             std::to_string(record->percent) + "%");
  RunInside();
  return 0;
}
int32_t OnInterrupt() {
  // Here `inside_callback` runs before the poll is counted and logged, while the others record
  // first.
  RunInside();
  ++g_recorder.interrupt_polls;
  g_recorder.calls.push_back("poll");
  return Take(g_recorder.interrupt_answers, 0);
}
int32_t OnInfo(const char16_t* text) {
  g_recorder.infos.emplace_back(text);  // before the host reuses the engine's buffer
  g_recorder.calls.push_back("info " + ToUtf8(text));
  RunInside();
  return 0;
}
int32_t OnPrompt(const char16_t* name) {
  g_recorder.prompts.emplace_back(name);
  g_recorder.calls.push_back("prompt " + ToUtf8(name));
  RunInside();
  return Take(g_recorder.prompt_answers, 0);
}
int32_t OnPrompt2(const char16_t* path, int32_t mode) {
  g_recorder.prompts2.emplace_back(path, mode);
  g_recorder.calls.push_back("prompt2 " + ToUtf8(path) + " " + std::to_string(mode));
  RunInside();
  if (g_recorder.while_reviewing) g_recorder.while_reviewing(ToUtf8(path));
  // An empty queue answers 1 here, unlike the 0 of the other prompts.
  return Take(g_recorder.prompt2_answers, 1);
}

}  // namespace

EngineCallbacks HostRecorder::Callbacks() {
  return EngineCallbacks{&OnError, &OnReport, &OnInterrupt, &OnInfo, &OnPrompt, &OnPrompt2};
}

HostRecorder& HostRecorder::Current() { return g_recorder; }

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // Joins a high surrogate with the next unit, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600; a high surrogate in the last place is encoded alone.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    // One byte below 0x80, two below 0x800, three below 0x10000, else four; e.g. U+00E9 gives
    // 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace tenvik::testing
