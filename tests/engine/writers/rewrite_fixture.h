#pragma once
// A fresh engine with an undo folder, and a file loaded as the find
// engine's searched text with matches the test places.
#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern_engine.h"
#include "support/engine_fixture.h"
#include "platform/file_status.h"
#include "writers/grouped_append.h"
#include "writers/match_writers.h"

namespace tenvik::testing {

class RewriteTest : public EngineTest {
 protected:
  void SetUp() override;

  PatternEngine& find();
  // Writes the file and makes its content the searched text.
  std::string Load(std::string_view name, std::string_view content);
  void AddMatch(size_t offset, size_t length, int32_t state = 1, std::string replacement = "");
  // A kept match at every occurrence of `word` in the searched text.
  void MatchEvery(std::string_view word);
  // `path` as a writer's target, with the undo store's hooks handed down as
  // a run hands them.
  writers::RewriteTarget Target(const char* path, const char* routine = "test");
  // A file a replace run changed from `before` to `after`: its safe copy
  // taken and listed, then the file rewritten with the undo store told, as
  // a run does.
  std::string ChangedByARun(std::string_view name, std::string_view before,
                            std::string_view after);

  // The names in a folder, sorted.
  static std::vector<std::string> Names(const std::string& folder);
  // True when a temporary file of the safe writer is left in `folder`.
  static bool TemporaryLeft(const std::string& folder);
  static platform::FileStatus Status(const std::string& path);

  writers::GroupedAppend change_notes_;
  std::string undo_folder_;
  std::string undo_file_;
  std::string text_;
};

}  // namespace tenvik::testing
