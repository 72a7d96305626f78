#pragma once
// A replace run under way, for the host to tell after a crash that the last
// replace did not finish: the file exists, durably, from Make until the
// mark is dropped (the run's export returns, however it ends).
#include <string>

namespace tenvik {

class RunningMark {
 public:
  RunningMark() = default;
  // Removes the file made, flushing its folder.
  ~RunningMark();
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

  // Makes the empty file `path` and flushes it with its folder. A failure
  // is recorded under `routine`; the run goes on without its mark.
  void Make(const std::string& path, const char* routine);

 private:
  std::string path_;  // empty: none made
};

}  // namespace tenvik
