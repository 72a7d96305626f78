// A find and a replace run called the way the program calls them: the
// shared library loaded by its base name and each function bound by number.
#include <gtest/gtest.h>

#include "engine_binder.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace tenvik {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(DriversThroughTheSharedLibrary, FindThenReplaceTheScanList) {
  TempDir dir;
  const std::string a = dir.Write("a.txt", "one needle, two needle");
  const std::string b = dir.Write("b.txt", "nothing");
  // Loads the shared library from the build's library directory and binds its functions.
  EngineBinder engine(TENVIK_LIBRARY_DIR);
  // Zero-initialised callbacks, so the runs call back into nothing.
  const EngineCallbacks none{};
  engine.SetCallBacks(&none);
  ASSERT_EQ(engine.Initialize(), 1);
  ASSERT_EQ(engine.SetErrorFile(dir.File("Error.log").c_str()), 1);
  const uint8_t columns[TV_COLUMN_COUNT] = {};
  // A leading "0" lists without sub-folders; the test's two .txt files give the 2 below.
  const std::string spec = "0" + dir.path().string() + "/*.txt";
  ASSERT_EQ(engine.FindFiles(TV_SCAN_LIST, spec.c_str(), columns, ""), 2);
  // Index -1 selects every entry of the scan list; the answer counts both.
  ASSERT_EQ(engine.SetState(TV_SCAN_LIST, -1, 1), 2);
  ASSERT_EQ(engine.SetPattern("", "needle", "", 0, 0, 0, 0, 0, 0), 1);

  const std::string report = dir.File("run.rep");
  // a.txt lands in the result list and b.txt in the no-match list, as the counts below check.
  EXPECT_EQ(engine.FindBlock(1, 0, 1, report.c_str(), 0, 0), 2);
  EXPECT_EQ(engine.GetCount(TV_RESULT_LIST, -1), 1);
  EXPECT_EQ(engine.GetCount(TV_NO_MATCH_LIST, -1), 1);
  EXPECT_NE(ReadFile(report).find("-------------MATCH-------------"), std::string::npos);

  // With the report run done, the replace rewrites both needles in a.txt and leaves b.txt as it
  // was.
  EXPECT_EQ(engine.ReplaceBlock("pin", 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0), 2);
  EXPECT_TRUE(testing::SameBytes(ReadFile(a), "one pin, two pin"));
  EXPECT_TRUE(testing::SameBytes(ReadFile(b), "nothing"));
  EXPECT_EQ(engine.GetFlag(TV_RESULT_LIST, 0), 2);
  EXPECT_EQ(engine.Terminate(), 1);
}

}  // namespace
}  // namespace tenvik
