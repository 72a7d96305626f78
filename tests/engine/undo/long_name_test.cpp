// A file whose name leaves no room for "_" and a number under the 255-byte
// limit is still safe-copied: the copy's name is cut and marked with a hash
// of the whole name, and undo restores it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "support/same_bytes.h"

namespace tenvik::testing {
namespace {

struct LongNameCase {
  const char* label;
  std::vector<std::string> names;
};
void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.label; }

// `bytes` bytes of `unit` repeated, then `tail`.
std::string NameOf(size_t bytes, const std::string& unit, const std::string& tail = "") {
  std::string name;
  while (name.size() + unit.size() + tail.size() <= bytes) name += unit;
  return name + tail;
}

bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // The top bits of the lead byte give the sequence length: below 0x80 it is one byte, 110 gives
    // two, 1110 gives three, and anything else four. A copy name cut inside a character then
    // fails, either by running past the end or by a following byte that is not 10xxxxxx.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

class LongNames : public DriverTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongNames, AreSafeCopiedAndRestored) {
  const std::string undo_list = temp_.File("undo/undo_list.txt");
  ASSERT_EQ(api::SetUndoFile(undo_list.c_str()), 1);
  std::vector<std::string> paths;
  for (const std::string& name : GetParam().names) {
    // Names above 255 bytes would be refused by the file system itself, so each case stays at or
    // under that limit.
    ASSERT_LE(name.size(), 255u);
    paths.push_back(AddFile(name, "needle in " + name));
  }
  SetFind("needle");
  const auto count = static_cast<int32_t>(paths.size());
  // Each file holds one "needle", so one change per file is expected.
  ASSERT_EQ(api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), count);
  EXPECT_EQ(ErrorRecordCount(), 0) << ErrorLogText();

  ASSERT_EQ(api::GetUndoList(), count);
  std::set<std::string> copies;
  for (int32_t i = 0; i < count; ++i) {
    char copy[4096];
    // GetSafeFile writes the path of entry i's safe copy into the buffer and returns 1.
    ASSERT_EQ(api::GetSafeFile(i, copy, sizeof copy), 1);
    const std::string name = std::filesystem::path(copy).filename().string();
    EXPECT_LE(name.size(), 255u) << name;
    EXPECT_TRUE(ValidUtf8(name)) << name;
    copies.insert(name);
  }
  // The set drops equal names, so the two names differing only in their last byte must have got
  // different copy names.
  EXPECT_EQ(copies.size(), paths.size()) << "each file has a copy of its own";

  // The index -1 selects every entry; Undo then returns the count of entries left, 0 when all were
  // restored.
  ASSERT_GE(api::SetState(TV_UNDO_LIST, -1, 1), 0);
  EXPECT_EQ(api::Undo(), 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_TRUE(SameBytes(ReadFile(paths[i]), "needle in " + GetParam().names[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongNames,
    ::testing::Values(
        LongNameCase{"room_for_the_number", {NameOf(253, "n")}},
        LongNameCase{"one_byte_short_of_room", {NameOf(254, "n")}},
        LongNameCase{"longest_name", {NameOf(255, "n")}},
        LongNameCase{"two_alike_but_their_ends", {NameOf(255, "n", "1"), NameOf(255, "n", "2")}},
        LongNameCase{"two_byte_characters", {NameOf(255, "\xC3\xA9", "x")}},
        LongNameCase{"four_byte_characters", {NameOf(255, "\xF0\x9F\x98\x80", "abc")}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
