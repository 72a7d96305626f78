#pragma once
// The files a run names besides those it searches: its list, result and
// report files and the engine's error file. The list, result and report
// files must be different files: a result or report written over the list
// file would lose it. Nor may the list file be the error file, which would
// feed the run its own records as paths without end. (A result or report
// that is the error file is refused where every output is, as one of the
// engine's own files.)
#include <optional>
#include <string>
#include <string_view>

namespace tenvik::drivers {

struct RunFiles {
  const char* list = nullptr;    // null or empty: not named
  const char* result = nullptr;
  const char* report = nullptr;
  std::string error;             // the error file; empty when none is set
};

struct FileClash {
  std::string message;  // "The list file and the result file are the same file"
};

// The first two named files that are one file (the same file reached by
// its name or through links; or, for files not made yet, the same absolute
// path); none when all differ.
std::optional<FileClash> FindFileClash(const RunFiles& files);

}  // namespace tenvik::drivers
