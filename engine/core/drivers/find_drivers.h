#pragma once
// The find and report drivers: one search over many files.
#include <cstdint>

#include "drivers/driver_run.h"

namespace tenvik::drivers {

struct FindArgs {
  RunFlags flags;
  const char* report_file = nullptr;  // null or "": no report
  bool expression = false;            // string drivers: the pairs' find texts
  bool caret = false;
  const char* list_file = nullptr;  // list-file forms
  const char* result_file = nullptr;
};

// `routine` names the driver in its records. The scan-list forms run over
// the selected entries of the scan list; the `_f` forms over a list file.
int32_t FindBlock(const EngineParts& parts, const char* routine, const FindArgs& args,
                  bool list_form);
int32_t FindString(const EngineParts& parts, const char* routine, const FindArgs& args,
                   bool list_form);
int32_t FindExcludedArea(const EngineParts& parts, const char* routine, const FindArgs& args);

}  // namespace tenvik::drivers
