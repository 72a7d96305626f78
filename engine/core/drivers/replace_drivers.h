#pragma once
// The replace drivers: find, review, safe-copy and rewrite many files.
#include <cstdint>

#include "drivers/driver_run.h"

namespace tenvik::drivers {

struct Numbering {
  bool on = false;
  const char* keyword = nullptr;
  int32_t start = 0;
  int32_t increment = 0;
  bool reset = false;  // start again for every file (and pair)
};

struct ReplaceArgs {
  RunFlags flags;
  bool safe_copy = false;
  bool caret = false;
  bool expression = false;  // string drivers: the pairs' find texts
  // Block drivers.
  const char* replacement = nullptr;
  int32_t block_mode = 0;
  bool replace_list = false;
  bool replace_pattern = false;
  int32_t replace_pattern_match = 0;
  Numbering numbering;
  // Case change.
  int32_t case_mode = 0;
  // List-file forms.
  const char* list_file = nullptr;
  const char* result_file = nullptr;
};

// `routine` names the driver in its records; `list_form` takes the files
// from the list file and writes the result file.
int32_t ReplaceBlock(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                     bool list_form);
int32_t ChangeCase(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                   bool list_form);
int32_t ReplaceString(const EngineParts& parts, const char* routine, const ReplaceArgs& args,
                      bool list_form);

}  // namespace tenvik::drivers
