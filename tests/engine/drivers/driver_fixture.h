#pragma once
// A fresh engine with small fixture files in the scan list, for driver tests.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_fixture.h"

namespace tenvik::testing {

class DriverTest : public EngineTest {
 protected:
  // Writes a fixture file and appends it to the scan list; answers its path.
  std::string AddFile(const std::string& name, const std::string& content, bool selected = true);
  // Appends a scan-list entry for `path`, whatever it names (or nothing).
  void AddEntry(const std::string& path, bool selected = true);
  // The find pattern: a literal main text.
  void SetFind(const char* text);
  void SetExclusion(const char* text);
  void AddPair(const char* find, const char* replacement, bool selected = true);
  // (file name, flag) of each entry of a result list.
  std::vector<std::pair<std::string, int>> ListOf(int list_id) const;
  // The status texts sent so far, one per line.
  std::string StatusTexts() const;
  // Reads the undo list and restores every file it names, as the undo
  // window's Restore with all ticked: Undo's answer, or -1 when the list
  // could not be read.
  static int32_t UndoEverything();
};

}  // namespace tenvik::testing
