// Every saver of a whole file, made to fail at each step of its save: the
// previous file stays byte for byte, and no hidden file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "lists/item_list.h"
#include "support/failing_file_ops.h"
#include "support/same_bytes.h"

namespace tenvik {
namespace {

using testing::FailingFileOps;
using testing::ReadFile;
using Call = FailingFileOps::Call;

// Each save target starts with this content, and every failed save must leave exactly these bytes.
constexpr const char* kPrevious = "previous\r\ncontent\r\n";
// A column mask with a single nonzero entry, passed as the column choice to SaveSelection and
// FindFiles.
constexpr uint8_t kNameColumn[TV_COLUMN_COUNT] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

class SaverFailures : public testing::DriverTest {
 public:
  std::string Root() const { return temp_.path().string(); }
  const std::string& list() const { return list_; }

 protected:
  // Gives every saver something to save: a.txt holding the find text, a replace pair, a loaded
  // replace list, a file list naming a.txt, and out/saved as the only entry in its folder.
  void SetUp() override {
    DriverTest::SetUp();
    AddFile("a.txt", "needle");
    AddPair("needle", "pin");
    SetFind("needle");
    ASSERT_EQ(api::load_replace_list(temp_.Write("values.txt", "v\r\n").c_str()), 1);
    list_ = temp_.Write("files.sfl", temp_.File("a.txt") + "\r\n");
    target_ = temp_.Write("out/saved", kPrevious);
  }


  // The target is the only entry in out, so 1 means no hidden or temporary file was left beside
  // it.
  size_t EntriesBesideTarget() const { return testing::EntriesIn(temp_.File("out")); }

  std::string list_;
  std::string target_;
};

// Counts the calls of each kind up to the last rename: the one that puts the
// new file in place.
class CallsUpToTheRename : public FailingFileOps {
 public:
  // The counts are overwritten at each rename, so after a save they hold the totals at its last
  // rename, and that rename is included in the Rename count.
  int Rename(const char* from, const char* to, unsigned int flags = 0) override {
    const int result = FailingFileOps::Rename(from, to, flags);
    for (const Call call : {Call::Write, Call::Fsync, Call::Close, Call::Rename})
      at_rename_[static_cast<int>(call)] = Calls(call);
    return result;
  }
  int AtRename(Call call) const { return at_rename_[static_cast<int>(call)]; }

 private:
  // Zeroed so a kind never seen before a rename reads as 0.
  int at_rename_[static_cast<int>(Call::Count)] = {};
};

struct Saver {
  const char* name;
  std::function<int32_t(SaverFailures&, const std::string& target)> save;
  int32_t answer;         // when the save succeeds
  int32_t failed_answer;  // when it fails
};
// Lets gtest name the failing saver in its messages instead of dumping the struct's bytes.
void PrintTo(const Saver& saver, std::ostream* os) { *os << saver.name; }

class SaverFailureTable : public SaverFailures, public ::testing::WithParamInterface<Saver> {};

// A failure of each kind at the save's last call of that kind before the
// new file is put in place.
TEST_P(SaverFailureTable, LeavesThePreviousFileWhole) {
  const Saver& saver = GetParam();
  CallsUpToTheRename counting;
  {
    platform::ScopedFileOps scope(counting);
    ASSERT_EQ(saver.save(*this, target_), saver.answer);
  }
  // Without a real change, the check that the previous bytes survive would pass even if nothing
  // was written.
  ASSERT_NE(ReadFile(target_), kPrevious);
  for (const Call call : {Call::Write, Call::Fsync, Call::Close, Call::Rename}) {
    SCOPED_TRACE(static_cast<int>(call));
    // The previous content is restored before each case, since the counting run replaced it.
    temp_.Write("out/saved", kPrevious);
    FailingFileOps ops;
    // Fails the last call of this kind before the file is put in place: if three writes preceded
    // the final rename, the third write fails, and for Rename the final rename itself fails.
    ops.FailNth(call, counting.AtRename(call), ENOSPC);
    int32_t answer = 0;
    {
      platform::ScopedFileOps scope(ops);
      answer = saver.save(*this, target_);
    }
    EXPECT_EQ(answer, saver.failed_answer);
    EXPECT_TRUE(testing::SameBytes(ReadFile(target_), kPrevious));
    EXPECT_EQ(EntriesBesideTarget(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Savers, SaverFailureTable,
    ::testing::Values(
        Saver{"SaveFileList",
              [](SaverFailures&, const std::string& t) { return api::SaveFileList(t.c_str()); },
              1, -1},
        Saver{"SaveResultFileList",
              [](SaverFailures&, const std::string& t) {
                return api::SaveResultFileList(TV_SCAN_LIST, t.c_str(), 0);
              },
              1, -1},
        Saver{"SaveStringPair",
              [](SaverFailures&, const std::string& t) { return api::SaveStringPair(t.c_str(), 0); },
              1, -1},
        Saver{"save_replace_list",
              [](SaverFailures&, const std::string& t) { return api::save_replace_list(t.c_str()); },
              1, -1},
        Saver{"SaveSelection",
              [](SaverFailures&, const std::string& t) {
                return api::SaveSelection(TV_SCAN_LIST, t.c_str(), ",", kNameColumn);
              },
              1, -1},
        Saver{"FindFilesOutput",
              [](SaverFailures& f, const std::string& t) {
                // The search covers the .txt and .sfl files in the root; out/saved sits in a
                // subfolder, so the target is not among them.
                const std::string spec = "0" + f.Root() + "/*.txt|0" + f.Root() + "/*.sfl";
                return api::FindFiles(TV_FOLDER_LIST, spec.c_str(), kNameColumn, t.c_str());
              },
              0, -1},
        // A report that cannot be written is recorded; the run's answer stands.
        Saver{"Report",
              [](SaverFailures&, const std::string& t) {
                // A report that fails is only recorded, so this saver's failed answer stays 1.
                return api::FindBlock(1, 0, 0, t.c_str(), 0, 0);
              },
              1, 1},
        Saver{"ResultFile",
              [](SaverFailures& f, const std::string& t) {
                return api::FindBlock_f(1, 0, 0, "", 0, f.list().c_str(), t.c_str(), 0);
              },
              1, -1}),
    [](const ::testing::TestParamInfo<Saver>& info) { return std::string(info.param.name); });

TEST_F(SaverFailures, AnInterruptedSaveLeavesThePreviousFile) {
  const std::function<int32_t()> saves[] = {
      [&] { return api::SaveStringPair(target_.c_str(), 0); },
      [&] { return api::save_replace_list(target_.c_str()); },
      [&] { return api::SaveFileList(target_.c_str()); },
      [&] { return api::SaveResultFileList(TV_SCAN_LIST, target_.c_str(), 0); },
  };
  for (const auto& save : saves) {
    // With the poll counter at 100 the next poll consults the host, which answers 1, so the save
    // stops partway and must answer 0.
    ItemList::throttle_counters().poll = 100;  // the next poll asks
    host().interrupt_answers = {1};
    EXPECT_EQ(save(), 0);
    EXPECT_TRUE(testing::SameBytes(ReadFile(target_), kPrevious));
    EXPECT_EQ(EntriesBesideTarget(), 1u);
  }
}

TEST_F(SaverFailures, FindFilesOutputHoldsEveryEntryOfTheSearch) {
  // The same pattern is given twice, and the expected output repeats a.txt and values.txt in
  // search order, so duplicates are kept and not merged.
  const std::string spec = "0" + Root() + "/*.txt|0" + Root() + "/*.txt";
  EXPECT_EQ(api::FindFiles(TV_FOLDER_LIST, spec.c_str(), kNameColumn, target_.c_str()), 0);
  const std::string a = temp_.File("a.txt");
  EXPECT_TRUE(testing::SameBytes(ReadFile(target_), a + "\r\n" + temp_.File("values.txt") + "\r\n" + a + "\r\n" +
                                   temp_.File("values.txt") + "\r\n"));
  EXPECT_EQ(EntriesBesideTarget(), 1u);
}

}  // namespace
}  // namespace tenvik
