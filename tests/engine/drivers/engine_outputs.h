#pragma once
// Every output the engine writes to a path its caller names, and a fixture
// after a replace run, for the tables that aim them where they must not be
// written.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "drivers/driver_fixture.h"

namespace tenvik::testing {

struct EngineOutput {
  const char* label;
  const char* routine;  // the export, as its records name it
  // Writes the output to `path` and answers the export's answer.
  std::function<int32_t(const char* path, const std::string& list_file)> write;
  // The answer when the output is not written: a find run goes on without
  // its report (after AfterAReplaceRun nothing is found), anything else
  // fails.
  int32_t unwritten = -1;
};

// The report of a scan-list and of a list-file run, the result file of a
// find and of a replace, the paths FindFiles finds, the saved file list,
// result list, selection, string pairs and replace values, the saved matches.
const std::vector<EngineOutput>& EngineOutputs();

// One output aimed at one target (a struct with a `label`) of a table.
template <class Target>
struct OutputAt {
  const EngineOutput* output;
  const Target* target;
  std::string Name() const { return std::string(output->label) + "_at_" + target->label; }
};
template <class Target>
void PrintTo(const OutputAt<Target>& c, std::ostream* os) {
  *os << c.Name();
}

// Every output at every target.
template <class Target, size_t N>
std::vector<OutputAt<Target>> EveryOutputAt(const Target (&targets)[N]) {
  std::vector<OutputAt<Target>> cases;
  for (const EngineOutput& output : EngineOutputs()) {
    for (const Target& target : targets) cases.push_back({&output, &target});
  }
  return cases;
}

// After a replace run with undo on: the undo folder holds its list, notes
// and a safe copy; the error file holds earlier records; tree/list.sfl
// names tree/a.txt, which the run changed from "needle" to "pin".
class AfterAReplaceRun : public DriverTest {
 protected:
  void SetUp() override;

  std::string list_file_;
};

}  // namespace tenvik::testing
