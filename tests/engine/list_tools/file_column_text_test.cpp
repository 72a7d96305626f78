/*
 * Pins the text of the size, attribute and time columns. Sizes up to 1024 stay in bytes, and
 * larger ones become kilobytes with one decimal and no larger unit. Attributes become letters,
 * with none for a folder, and times print day first, with seconds only on request.
 */
#include "list_tools/file_column_text.h"

#include <gtest/gtest.h>

#include "platform/file_stat.h"

namespace tenvik {
namespace {

TEST(FileColumnText, SizesAttributesAndTimesInTheAccessorForms) {
  EXPECT_EQ(FileSizeText(0), "0 B");
  EXPECT_EQ(FileSizeText(1024), "1024 B");
  EXPECT_EQ(FileSizeText(1025), "1.0 KB");
  EXPECT_EQ(FileSizeText(1536), "1.5 KB");
  EXPECT_EQ(FileSizeText(5ull << 30), "5242880.0 KB");
  using namespace platform;
  EXPECT_EQ(FileAttributeText(kAttrReadOnly | kAttrArchive | kAttrCompressed), "RAC");
  EXPECT_EQ(FileAttributeText(kAttrSystem | kAttrHidden | kAttrFolder), "HS");
  EXPECT_EQ(FileAttributeText(0), "");
  const uint64_t ticks = TicksFromUnix(1'700'000'000, 0);  // TZ=UTC in the test run
  EXPECT_EQ(FileTimeText(ticks, true), "14/11/2023 22:13:20");
  EXPECT_EQ(FileTimeText(ticks, false), "14/11/2023 22:13");
}

}  // namespace
}  // namespace tenvik
