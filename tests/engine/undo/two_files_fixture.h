#pragma once
// Two files, a.txt and b.txt, that a replace of "needle" with undo on
// changes: the fixture of the tests that show what Undo puts back.
#include <filesystem>
#include <string>
#include <vector>

#include "api/exports.h"
#include "drivers/driver_fixture.h"

namespace tenvik::testing {

class TwoFilesWithUndo : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    a_ = AddFile("a.txt", "needle 1");
    b_ = AddFile("b.txt", "needle 1");
    SetFind("needle");
  }
  // The safe copies of the file named `name` in the undo folder.
  std::vector<std::string> CopiesOf(const std::string& name) const {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(undo_folder_)) {
      if (entry.path().filename().string().starts_with(name + "_")) {
        copies.push_back(entry.path().string());
      }
    }
    return copies;
  }

  std::string undo_folder_ = temp_.File("undo");
  std::string undo_list_ = undo_folder_ + "/undo_list.txt";
  std::string a_;
  std::string b_;
};

}  // namespace tenvik::testing
