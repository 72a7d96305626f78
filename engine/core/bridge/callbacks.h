#pragma once
// The host's six callbacks, the wide text buffer they receive texts in, and
// the hooks that the engine's objects use to poll and report progress.
#include <cstdint>
#include <string_view>

#include "tenvik130/api.h"

namespace tenvik::bridge {

constexpr size_t kTextBufferUnits = 1024;  // the terminating NUL included

void SetCallbacks(const EngineCallbacks& callbacks);
const EngineCallbacks& Callbacks();

void AllocateTextBuffer();
void FreeTextBuffer();

// Trampolines; each keeps failures inside the engine.
int32_t cb_lng(TvCheckInterruptCallback callback);
int32_t cb_lng_str(TvShowInfoCallback callback, std::string_view text);
int32_t cb_lng_str_lng(TvPrompt2Callback callback, std::string_view text, int32_t number);
int32_t cb_lng_report(TvShowReportCallback callback, ProgressRecord* record);

// Hooks registered on every list and engine object.
int32_t interr();
int32_t report(ProgressRecord* record);

// A status text, sent only when cbShowInfo is registered and the text is not empty.
void ShowInfo(std::string_view text);
// The two prompts; callers check Has...() first, since a missing prompt
// counts as an invalid answer.
bool HasPrompt();
int32_t Prompt(std::string_view file_name);
bool HasPrompt2();
int32_t Prompt2(std::string_view full_path, int32_t mode);

}  // namespace tenvik::bridge
