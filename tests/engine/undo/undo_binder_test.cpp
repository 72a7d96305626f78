// The undo exports bound by number from the shared library, as the program
// calls them.
#include <gtest/gtest.h>

#include "engine_binder.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

TEST(UndoBinder, StoresNothingAndReadsAnEmptyUndoList) {
  testing::TempDir temp;
  EngineBinder engine(TENVIK_LIBRARY_DIR);
  ASSERT_EQ(engine.Initialize(), 1);
  const std::string list = temp.File("undo/undo_list.txt");
  EXPECT_EQ(engine.SetUndoFile(list.c_str()), 1);
  EXPECT_EQ(engine.GetUndoList(), 0);
  EXPECT_EQ(engine.Undo(), 0);
  EXPECT_EQ(engine.ClearUndoList(), 1);
  EXPECT_EQ(engine.SortUndo(0, 0), -1);
  char buffer[16];
  EXPECT_EQ(engine.GetOrigFile(0, buffer, sizeof buffer), -1);
  EXPECT_EQ(engine.Terminate(), 1);
}

}  // namespace
}  // namespace tenvik
