// The string-pair exports called the way the program calls them: through the
// shared library, each bound by its number.
#include <gtest/gtest.h>

#include "engine_binder.h"

namespace tenvik {
namespace {

TEST(StringPairsByNumber, AddSortAndReadBack) {
  EngineBinder engine(TENVIK_LIBRARY_DIR);
  ASSERT_EQ(engine.Initialize(), 1);
  EXPECT_EQ(engine.AddStringPair("b", "2"), 1);
  EXPECT_EQ(engine.AddStringPair("A", "1"), 2);
  EXPECT_EQ(engine.SortString(1, 0), 1);
  char buffer[TV_TEXT_BUFFER_SIZE];
  ASSERT_EQ(engine.GetFindString(0, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "A");
  ASSERT_EQ(engine.GetReplaceString(1, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "2");
  EXPECT_EQ(engine.CopyToClipboard(), 0);
  EXPECT_EQ(engine.Terminate(), 1);
}

}  // namespace
}  // namespace tenvik
