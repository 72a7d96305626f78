/*
 * Builds each in-place test's scene: data/file.txt holds earlier_ and gains a second hard link,
 * the find word is "short", and the undo list is set before any run.
 */
#include "in_place_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "api/exports.h"

namespace tenvik::testing {

void InPlaceTest::SetUp() {
  DriverTest::SetUp();
  path_ = AddFile("data/file.txt", earlier_);
  std::filesystem::create_hard_link(path_, temp_.File("data/second_name"));
  SetFind("short");
  ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
}

int32_t InPlaceTest::Replace() {
  return api::ReplaceBlock("a longer word", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
}

int32_t InPlaceTest::Listed() {
  api::ClearUndoList();
  return api::GetUndoList();
}

}  // namespace tenvik::testing
