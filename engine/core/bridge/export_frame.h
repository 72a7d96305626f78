#pragma once
// The export in progress, process-wide. A host may call the engine again
// from inside a callback, or from another thread, while an export runs:
// that call would change or read the lists, files and view the running
// export is still working on. Every export enters the frame first and is
// refused while another one runs; the only calls let in are those of the
// match viewer, while the running export waits in cbPrompt2 for the host
// to review one file's matches, and only from the prompt itself: a call
// from inside one of them (its polls, its drawing surface) is refused like
// any other.
//
// In a child forked (or cloned) while any call ran, let in or refused,
// every call is refused, the review's let-in included: the child is told
// by the fork itself (platform::ThisProcessTag), and its refusal waits for
// no lock and takes none of the C library's (ErrorLog::WriteWithoutLocks).
//
// For its whole length a call holds off the calling thread's cancellation
// (restored on the way out, where a pending cancel then takes effect): a
// cancel acted on inside would unwind through the engine's catch-alls and
// its half-done writes.
#include <cstdint>

namespace tenvik::bridge {

// Whether an export may run inside another one.
enum class Nesting {
  kNever,
  // One of the match viewer's calls: let in while the review prompt is open,
  // on the thread of the export that opened it, when no other of them runs.
  kDuringReview,
};

// One export's stay in the frame, from its first line to its return.
class ExportCall {
 public:
  // `routine` names the export: a text that lives as long as the process.
  // A refused call writes its record here.
  ExportCall(const char* routine, Nesting nesting) noexcept;
  ~ExportCall();
  ExportCall(const ExportCall&) = delete;
  ExportCall& operator=(const ExportCall&) = delete;

  bool admitted() const { return role_ != Role::kRefused; }

 private:
  // The calling thread's cancellation state, held off while it lives.
  class CancellationHeldOff {
   public:
    CancellationHeldOff() noexcept;
    ~CancellationHeldOff();
    CancellationHeldOff(const CancellationHeldOff&) = delete;
    CancellationHeldOff& operator=(const CancellationHeldOff&) = delete;

   private:
    int before_;
  };

  enum class Role { kOutermost, kInside, kRefused };
  // First in, last out: nothing of the call may be cancelled.
  CancellationHeldOff cancellation_;
  Role role_;
};

// Open while the host reviews one file's matches (cbPrompt2).
class ReviewPromptOpen {
 public:
  ReviewPromptOpen() noexcept;
  ~ReviewPromptOpen();
  ReviewPromptOpen(const ReviewPromptOpen&) = delete;
  ReviewPromptOpen& operator=(const ReviewPromptOpen&) = delete;

 private:
  bool was_open_;
};

// The record a refused call writes: "<nested> was called while <outer> was
// running; it was refused".
constexpr const char* kRefusalContext = "Checking export call";

}  // namespace tenvik::bridge
