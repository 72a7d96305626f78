#pragma once
// A file a replace rewrites in place: it has a second hard link, and holds
// many blocks of "short", which the replace makes "a longer word"; the undo
// list is set, so the run keeps copies for Undo.
#include <cstdint>
#include <string>

#include "driver_fixture.h"
#include "support/in_place_rewrites.h"

namespace tenvik::testing {

class InPlaceTest : public DriverTest {
 protected:
  void SetUp() override;
  // The replace of every "short" in the file: answers the matches replaced.
  static int32_t Replace();
  // How many entries the undo list holds.
  static int32_t Listed();

  const std::string earlier_ = Lines("short");
  const std::string fresh_ = Lines("a longer word");
  std::string path_;
  const std::string undo_folder_ = temp_.File("undo");
  const std::string undo_list_ = undo_folder_ + "/undo_list.txt";
};

}  // namespace tenvik::testing
