/*
 * Connects the engine's plain C callbacks to the program's EngineHost. Five callbacks run their
 * work through Guarded: a flag per callback in g_guards refuses re-entry, an EngineCallingBack is
 * held while the work runs, and any exception becomes a logged report and a failure answer.
 * cbError traps failures the same way but has no guard. Every callback reads the one host pointer
 * set by SetCallbackHost, and four of them can let pending events run before they answer.
 */
#include "services/engine/engine_callbacks.h"

#include <QCoreApplication>
#include <exception>

#include "services/engine/callback_frame.h"
#include "services/errors/report_error.h"
#include "services/windows/pending_events.h"

namespace tenvik::program {

namespace {

// Only stored and read here, never deleted, so the host has to stay alive for as long as it is
// set.
EngineHost* g_host = nullptr;

// One guard per callback but cbError: true while it runs.
struct Guards {
  bool prompt = false;
  bool prompt2 = false;
  bool check_interrupt = false;
  bool show_info = false;
  bool show_report = false;
} g_guards;

void ProcessPendingEvents() { LetPendingEventsRun(); }

QString FromEngine(const char16_t* text) {
  return text != nullptr ? QString::fromUtf16(text) : QString();
}

void ReportCallbackFailure(const char* routine, const QString& description,
                           const QString& context = {}) {
  ReportError(description, context, QStringLiteral("modCallBack"), QString::fromLatin1(routine),
              false, true);
}

// Runs `work` under the guard `busy`: a nested call answers `refused`, a
// failure is reported and answered `failed`.
template <class Work>
int32_t Guarded(bool& busy, const char* routine, int32_t refused, int32_t failed, Work&& work) {
  // Tested before the flag is set, so a nested call returns without clearing the outer call's
  // flag.
  if (busy) return refused;
  busy = true;
  const EngineCallingBack calling_back;
  // Starts at the failure value, so an exception thrown by `work` leaves this answer in place.
  int32_t answer = failed;
  try {
    answer = work();
  } catch (const std::exception& e) {
    ReportCallbackFailure(routine, QString::fromUtf8(e.what()));
  } catch (...) {
    ReportCallbackFailure(routine, QStringLiteral("Unexpected failure"));
  }
  // Cleared after both catches, so a thrown failure does not leave this callback refusing every
  // later call.
  busy = false;
  return answer;
}

int32_t cbError() {
  // The engine keeps this callback but never calls it; its record carries
  // no text.
  const EngineCallingBack calling_back;
  try {
    if (g_host != nullptr) g_host->ReportEngineError(QString());
    ProcessPendingEvents();
    return 1;
  } catch (...) {
    ReportCallbackFailure("cbError", QStringLiteral("Unexpected failure"),
                          QStringLiteral("Error Reporting Error"));
    return 0;
  }
}

int32_t cbShowReport(const ProgressRecord* record) {
  return Guarded(g_guards.show_report, "cbShowReport", -1, -1, [&] {
    if (g_host != nullptr && record != nullptr) g_host->ShowProgress(*record);
    ProcessPendingEvents();
    return 1;
  });
}

int32_t cbCheckInterrupt() {
  return Guarded(g_guards.check_interrupt, "cbCheckInterrupt", 0, 1, [&] {
    // Read before the events run, and TakeInterrupt clears the flag, so one Cancel answers 1 at
    // one poll only.
    const bool stop = g_host != nullptr && g_host->TakeInterrupt();
    // A Cancel pressed while these events run is seen by the next poll.
    LetPendingEventsRun(PendingEvents::AtPoll);
    return stop ? 1 : 0;
  });
}

int32_t cbShowInfo(const char16_t* text) {
  return Guarded(g_guards.show_info, "cbShowInfo", -1, -1, [&] {
    const QString status = FromEngine(text);
    // A null or empty text comes back as an empty QString and answers 1 at once, with no host call
    // and no event pass.
    if (status.isEmpty()) return 1;
    if (g_host != nullptr) g_host->ShowStatus(status);
    ProcessPendingEvents();
    return 1;
  });
}

int32_t cbPrompt(const char16_t* file_name) {
  return Guarded(g_guards.prompt, "cbPrompt", 0, 2, [&] {
    return g_host != nullptr ? g_host->AskNotPlainText(FromEngine(file_name)) : kSkipFile;
  });
}

int32_t cbPrompt2(const char16_t* full_path, int32_t mode) {
  return Guarded(g_guards.prompt2, "cbPrompt2", 2, 2, [&] {
    const ReviewWaiting waiting;
    return g_host != nullptr ? g_host->ReviewMatches(FromEngine(full_path), mode) : kStopRun;
  });
}

}  // namespace

// The order has to match the engine's slots, or each engine callback would reach the wrong
// function.
EngineCallbacks ProgramCallbacks() {
  return EngineCallbacks{cbError, cbShowReport, cbCheckInterrupt, cbShowInfo, cbPrompt, cbPrompt2};
}

void ShowHeldStatus() {
  if (g_host != nullptr) g_host->ShowHeldStatus();
}

void SetCallbackHost(EngineHost* host) { g_host = host; }
EngineHost* CallbackHost() { return g_host; }

}  // namespace tenvik::program
