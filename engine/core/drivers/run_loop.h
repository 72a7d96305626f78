#pragma once
// The loop of every driver over its files.
#include "drivers/driver_run.h"

namespace tenvik::drivers {

// How one file ended for the run; kInterrupted: the host asked to stop
// while the file was in hand, and the run ends as when it asks between files.
enum class FileEnd { kNext, kStop, kFail, kInterrupted };
// How the loop ended.
enum class LoopEnd { kDone, kInterrupted, kFailed };

// Hands each file of `source` to `per_file` (FileEnd(const FileToRun&))
// until the source ends, the host interrupts, or a file stops or fails the run.
template <class PerFile>
LoopEnd RunOverFiles(FileSource& source, PerFile&& per_file) {
  FileToRun entry;
  for (;;) {
    switch (source.Next(entry)) {
      case FileSource::Step::kEnd:
        return LoopEnd::kDone;
      case FileSource::Step::kInterrupted:
        return LoopEnd::kInterrupted;
      case FileSource::Step::kFailed:
        return LoopEnd::kFailed;
      case FileSource::Step::kFile:
        break;
    }
    switch (per_file(entry)) {
      case FileEnd::kNext:
        break;
      case FileEnd::kStop:
        return LoopEnd::kDone;
      case FileEnd::kFail:
        return LoopEnd::kFailed;
      case FileEnd::kInterrupted:
        return LoopEnd::kInterrupted;
    }
  }
}

// The usual answer: the total when done, 0 when interrupted, -1 on failure;
// the run's output hears how it ended (the result lists get their indexes,
// or are emptied on failure).
inline int32_t AnswerOf(LoopEnd end, DriverRun& run) {
  int32_t answer;
  switch (end) {
    case LoopEnd::kFailed:
      answer = -1;
      break;
    case LoopEnd::kInterrupted:
      answer = 0;
      break;
    default:
      answer = run.total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(run.total);
  }
  run.output().RunEnded(end == LoopEnd::kFailed);
  return run.Finish(answer);
}

// Runs `per_file` over the run's files and answers as above.
template <class PerFile>
int32_t RunAndAnswer(DriverRun& run, PerFile&& per_file) {
  FileSource source = run.Files();
  return AnswerOf(RunOverFiles(source, per_file), run);
}

}  // namespace tenvik::drivers
