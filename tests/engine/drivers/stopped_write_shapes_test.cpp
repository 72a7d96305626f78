// The next start judges what a stopped write in place left by comparing
// the file with both copies range by range, and puts back each shape a
// kill can leave in one of the writers: the run's shrink stopped between
// two blocks of its cut, this recovery stopped between two blocks of its
// own cut (the new content's part beyond the earlier end still there
// after the earlier content went back), a put-back stopped once it had
// cut its own part and kept another program's bytes. Bytes beyond the
// earlier end are taken for another program's only where they are proved
// none of the new content's; copies that no longer hold what the record
// says they held are never written into the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "support/in_place_rewrites.h"
#include "support/same_bytes.h"
#include "support/stopped_rewrite.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTheirs = " theirs\n";
constexpr size_t kBlock = 65536;

struct Contents {
  std::string earlier;
  std::string fresh;
};
// The file grows: "short" becomes "a longer word"; or it shrinks.
Contents Growing() { return {Lines("short"), Lines("a longer word")}; }
Contents Shrinking() { return {Lines("a longer word"), Lines("short")}; }

enum class Told {
  kPutBack,
  kPutBackInFront,
  kKeptAsItIs,
  // Left so too, told by the earlier content's front and the new content's
  // part beyond the earlier end.
  kKeptWithTheEarlierFront,
  kCopyChanged,
  kNewCopyGone
};

struct Shape {
  const char* label;
  Contents (*contents)();
  // What the stopped write left, from the two contents.
  std::function<std::string(const Contents&)> left;
  RecordSays says;
  Told told;
  // Done to the copies after they were made: one of them changed or gone.
  std::function<void(const std::string& copy)> then = {};
};
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.label; }

std::string Front(const std::string& content, size_t length) { return content.substr(0, length); }

const Shape kShapes[] = {
    // A shrink cut from its end, a block at a time, stopped between two.
    {"shrink_stopped_between_two_blocks_of_its_cut", Shrinking,
     [](const Contents& c) {
       return c.fresh + c.earlier.substr(c.fresh.size(), 2 * kBlock);
     },
     {true, "", false}, Told::kPutBack},
    // The earlier content back over the front, the new content's part
    // beyond the earlier end not yet cut away (its own cut stopped).
    {"earlier_content_back_then_the_new_contents_part", Growing,
     [](const Contents& c) {
       return c.earlier + c.fresh.substr(c.earlier.size(), 100000);
     },
     {true, "", false}, Told::kPutBack},
    // The put-back cut its own part, kept another program's bytes at the
    // earlier end (noted first), and was stopped before it wrote back.
    {"new_content_to_the_earlier_end_then_noted_bytes", Growing,
     [](const Contents& c) { return Front(c.fresh, c.earlier.size()) + kTheirs; },
     {true, kTheirs, false}, Told::kPutBackInFront},
    // The same, stopped half-way through the write-back.
    {"half_written_back_then_noted_bytes", Growing,
     [](const Contents& c) {
       return Front(c.fresh, kBlock) + c.earlier.substr(kBlock) + kTheirs;
     },
     {true, kTheirs, false}, Told::kPutBackInFront},
    // Unnoted, bytes after the new content's front may be its own part,
    // written back in front of another program's by no one: both kept.
    {"new_content_to_the_earlier_end_then_unnoted_bytes", Growing,
     [](const Contents& c) { return Front(c.fresh, c.earlier.size()) + kTheirs; },
     {true, "", false}, Told::kKeptAsItIs},
    // Noted bytes followed by the new content's part: the move was not
    // done, the part is the run's own.
    {"noted_bytes_then_the_new_contents_part", Growing,
     [](const Contents& c) {
       return Front(c.fresh, c.earlier.size()) + kTheirs + c.fresh.substr(c.earlier.size(), 1000);
     },
     {true, kTheirs, false}, Told::kKeptAsItIs},
    // The earlier content back, a first stretch of the new content's part
    // still beyond it (a recovery that wrote back before it cut, stopped),
    // then bytes an append added: they follow the run's own bytes, which
    // are never taken for another program's. Both kept.
    {"earlier_content_back_then_part_of_the_new_contents_part_then_other_bytes", Growing,
     [](const Contents& c) {
       return c.earlier + c.fresh.substr(c.earlier.size(), 100000) + kTheirs;
     },
     {true, "", false}, Told::kKeptWithTheEarlierFront},
    // A record cut in its digests' lines names the file whole: the file
    // is judged without them, never left torn with its copies gone.
    {"record_cut_after_its_path", Growing,
     [](const Contents& c) { return Front(c.fresh, 3 * kBlock) + c.earlier.substr(3 * kBlock); },
     {true, "", true}, Told::kPutBack},
    // One byte of the earlier content's copy changed since the kill.
    {"earlier_copy_changed", Growing,
     [](const Contents& c) { return Front(c.fresh, 3 * kBlock) + c.earlier.substr(3 * kBlock); },
     {true, "", false}, Told::kCopyChanged,
     [](const std::string& copy) {
       std::string changed = ReadFile(copy);
       changed[7] = '#';
       std::FILE* out = std::fopen(copy.c_str(), "wb");
       std::fwrite(changed.data(), 1, changed.size(), out);
       std::fclose(out);
     }},
    // The new content's copy gone: what the write left cannot be told.
    {"new_content_copy_gone", Growing,
     [](const Contents& c) { return Front(c.fresh, 3 * kBlock) + c.earlier.substr(3 * kBlock); },
     {true, "", false}, Told::kNewCopyGone,
     [](const std::string& copy) { fs::remove(copy + ".new"); }},
};

class StoppedWriteShapes : public DriverTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(StoppedWriteShapes, AreJudgedRangeByRange) {
  const Shape& shape = GetParam();
  const Contents contents = shape.contents();
  const std::string path = AddFile("data/file.txt", contents.earlier);
  const std::string second = temp_.File("data/second_name");
  fs::create_hard_link(path, second);
  const std::string undo_folder = temp_.File("undo");
  const std::string left = shape.left(contents);
  const std::string copy =
      LeaveStoppedRewrite(undo_folder, path, contents.earlier, contents.fresh, left, shape.says);
  if (shape.then) shape.then(copy);

  ASSERT_EQ(api::SetUndoFile((undo_folder + "/undo_list.txt").c_str()), 1);
  const std::string now = ReadFile(path);
  const std::string log = ErrorLogText();
  EXPECT_TRUE(SameBytes(ReadFile(second), now)) << "still one file";
  const std::string stopped = path + " was being rewritten in place when its run stopped";
  const std::string put_back = stopped + "; its earlier content was put back";
  switch (shape.told) {
    case Told::kPutBack:
      EXPECT_TRUE(SameBytes(now, contents.earlier));
      EXPECT_NE(log.find(put_back + "\r\n"), std::string::npos) << log;
      break;
    case Told::kPutBackInFront:
      EXPECT_TRUE(SameBytes(now, contents.earlier + kTheirs));
      EXPECT_NE(log.find(put_back + ", in front of 8 bytes another program added at its end "
                                    "meanwhile"),
                std::string::npos)
          << log;
      break;
    case Told::kKeptAsItIs:
      EXPECT_TRUE(SameBytes(now, left)) << "written over";
      EXPECT_NE(log.find(stopped + ", and it was changed since: it holds " +
                         std::to_string(left.size()) + " bytes: from byte 0 to byte " +
                         std::to_string(contents.earlier.size()) + ", the new content"),
                std::string::npos)
          << log;
      EXPECT_TRUE(BothContentsKept(log, contents.earlier, contents.fresh));
      break;
    case Told::kKeptWithTheEarlierFront: {
      EXPECT_TRUE(SameBytes(now, left)) << "written over";
      const std::string earlier_end = std::to_string(contents.earlier.size());
      const std::string own_end = std::to_string(left.size() - std::strlen(kTheirs));
      EXPECT_NE(log.find(stopped + ", and it was changed since: it holds " +
                         std::to_string(left.size()) + " bytes: from byte 0 to byte " +
                         earlier_end + ", its earlier content; from byte " + earlier_end +
                         " to byte " + own_end + ", the new content; from byte " + own_end +
                         " to byte " + std::to_string(left.size()) +
                         ", bytes that are neither content's at those offsets"),
                std::string::npos)
          << log;
      EXPECT_TRUE(BothContentsKept(log, contents.earlier, contents.fresh));
      break;
    }
    case Told::kCopyChanged:
      EXPECT_TRUE(SameBytes(now, left)) << "written over";
      EXPECT_NE(log.find(stopped + ", and a copy of its content no longer holds what it held "
                                   "when the write began"),
                std::string::npos)
          << log;
      EXPECT_NE(NamedAfter(log, "its earlier content is kept in "), "") << log;
      EXPECT_NE(NamedAfter(log, " and its new content in "), "") << log;
      break;
    case Told::kNewCopyGone:
      EXPECT_TRUE(SameBytes(now, left)) << "written over";
      EXPECT_NE(log.find(stopped + ", and the copy of its new content is gone"), std::string::npos)
          << log;
      EXPECT_TRUE(SameBytes(ReadFile(NamedAfter(log, "its earlier content is kept in ")),
                            contents.earlier));
      break;
  }
  // Told once: nothing is left for a later start to judge again.
  ExpectNoCopyLeft(undo_folder);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StoppedWriteShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
