// A share that already does not answer (a bindfs mount whose daemon is
// stopped) holds some of a run's files: every kind of run, and a listing
// with sub-folders over a tree it is mounted in, asks it once off the
// calling thread, answers within the deadline (the bound here is
// generous for a loaded machine), leaves its files out (the error list),
// tells it in one record, and finishes the rest. A link on the disk that
// leads into it is left out the same way. A share that answers is read
// as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/exports.h"
#include "driver_fixture.h"
#include "platform/thread_start.h"
#include "support/run_program.h"
#include "support/stoppable_mount.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;

// Far above the deadline (1 s); a question that waited on the share
// would wait for as long as it stays stopped (60 s).
constexpr auto kAnswersWithin = std::chrono::seconds(10);

// The messages of the records with `context`, in order.
std::vector<std::string> MessagesOf(const std::string& record_lines, const std::string& context) {
  std::vector<std::string> messages;
  std::istringstream lines(record_lines);
  std::string message;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("  message  : ", 0) == 0) message = line.substr(13);
    if (line == "  context  : " + context) messages.push_back(message);
  }
  return messages;
}

class ShareFixture;

// What a row runs, and what it should leave.
struct Row {
  const char* name;
  // Calls the engine; the fixture's paths at hand.
  std::function<int32_t(ShareFixture&)> call;
  int32_t answer;             // with the share stopped
  int32_t answered;           // with the share answering
  const char* told;           // the tail of the one record
  bool rewrites = false;      // the local files end as "pin"
  bool lists_errors = true;   // the share's files end in the error list
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class ShareFixture : public DriverTest {
 public:
  std::string Share() const { return temp_.File("tree/share"); }
  std::string Tree() const { return temp_.File("tree"); }
  std::string List() const { return temp_.File("list.sfl"); }

 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (!share_.mounted()) GTEST_SKIP() << share_.why_not();
    // The share's files first: the run meets it before any other.
    for (const char* name : {"s0.txt", "s1.txt", "s2.txt"}) AddFile("tree/share/" + std::string(name), "needle\n");
    fs::create_symlink("share/s0.txt", temp_.File("tree/link.txt"));
    AddEntry(temp_.File("tree/link.txt"));
    for (const char* name : {"a.txt", "sub/b.txt", "sub/c.txt"}) AddFile("tree/" + std::string(name), "needle\n");
    std::string list;
    for (const char* name : {"share/s0.txt", "share/s1.txt", "share/s2.txt", "link.txt", "a.txt", "sub/b.txt", "sub/c.txt"}) {
      list += Tree() + "/" + name + "\r\n";
    }
    temp_.Write("list.sfl", list);
    SetFind("needle");
    AddPair("needle", "pin");
    ASSERT_EQ(api::SetUndoFile(temp_.File("undo/undo_list.txt").c_str()), 1);
  }

  std::vector<std::string> Told() const { return MessagesOf(ErrorRecordLines(), "Asking file systems"); }
  std::string Local(const char* name) const { return ReadFile(temp_.File(std::string("tree/") + name)); }
  std::string Behind(const char* name) const { return ReadFile(temp_.File(std::string("backing/") + name)); }

  StoppableMount share_{temp_.File("backing"), temp_.File("tree/share")};
};

class SilentShare : public ShareFixture, public ::testing::WithParamInterface<Row> {};
using SilentShareWithoutThreads = ShareFixture;

TEST_P(SilentShare, AnswersWithinTheDeadlineTellsItOnceAndFinishesTheRest) {
  const Row& row = GetParam();
  ASSERT_EQ(share_.Stop(), "") << "the share's daemon did not stop";
  const auto started = std::chrono::steady_clock::now();
  const int32_t answer = row.call(*this);
  const auto took = std::chrono::steady_clock::now() - started;
  share_.Resume();
  EXPECT_LT(took, kAnswersWithin);
  EXPECT_EQ(answer, row.answer);
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u) << ErrorLogText();
  EXPECT_EQ(told[0], Share() + " did not answer within 1 s: " + row.told);
  // Nothing else was recorded of the share's files: no load failed.
  EXPECT_EQ(ErrorRecordCount(), 1) << ErrorLogText();
  if (row.lists_errors) {
    const auto errors = ListOf(TV_ERROR_LIST);
    EXPECT_EQ(errors, (std::vector<std::pair<std::string, int>>{
                          {"s0.txt", -1}, {"s1.txt", -1}, {"s2.txt", -1}, {"link.txt", -1}}));
  }
  for (const char* name : {"a.txt", "sub/b.txt", "sub/c.txt"}) {
    EXPECT_EQ(Local(name), row.rewrites ? "pin\n" : "needle\n") << name;
  }
  for (const char* name : {"s0.txt", "s1.txt", "s2.txt"}) EXPECT_EQ(Behind(name), "needle\n") << name;
}

TEST_P(SilentShare, AShareThatAnswersIsReadAsBefore) {
  const Row& row = GetParam();
  const int32_t answer = row.call(*this);
  EXPECT_EQ(Told(), std::vector<std::string>()) << ErrorLogText();
  EXPECT_EQ(answer, row.answered);
  if (row.lists_errors) {
    EXPECT_EQ(ListOf(TV_ERROR_LIST).size(), 0u);
  }
  if (row.rewrites) {
    for (const char* name : {"s0.txt", "s1.txt", "s2.txt"}) EXPECT_EQ(Behind(name), "pin\n") << name;
  }
}

int32_t Listed(bool with_subfolders, const std::string& folder) {
  static const uint8_t kNoColumns[TV_COLUMN_COUNT] = {};
  const std::string spec = (with_subfolders ? "1" : "0") + folder + "/*.txt";
  return api::FindFiles(TV_FOLDER_LIST, spec.c_str(), kNoColumns, "");
}

// Stopped, a run finds the tree's three files; answering, the share's
// three and the link to one of them besides (a replace has rewritten that
// one by the time it comes to the link: six).
const Row kRows[] = {
    {"Find", [](ShareFixture&) { return api::FindBlock(1, 0, 0, "", 0, 0); }, 3, 7,
     "its 4 files were not searched"},
    {"Report",
     [](ShareFixture& t) { return api::FindBlock(1, 0, 0, (t.Tree() + "/../found.rep").c_str(), 0, 0); }, 3, 7,
     "its 4 files were not searched"},
    {"FindString", [](ShareFixture&) { return api::FindString(1, 0, 0, "", 0, 0, 0, 0); }, 3, 7,
     "its 4 files were not searched"},
    {"Replace", [](ShareFixture&) { return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0); }, 3, 6,
     "its 4 files were left unchanged", true},
    {"ReplaceString", [](ShareFixture&) { return api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0); }, 3, 6,
     "its 4 files were left unchanged", true},
    {"FindOverAListFile",
     [](ShareFixture& t) {
       return api::FindBlock_f(1, 0, 0, "", 0, t.List().c_str(), (t.List() + ".rlt").c_str(), 0);
     },
     3, 7, "its 4 files were not searched", false, false},
    {"ReplaceOverAListFile",
     [](ShareFixture& t) {
       return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 1, t.List().c_str(), (t.List() + ".rlt").c_str(), 0, 0,
                                  0, 0, 0, 0);
     },
     3, 6, "its 4 files were left unchanged", true, false},
    // The link into the share is not followed, nor counted: nothing asked
    // tells how many files the share holds.
    {"ListingWithSubFolders", [](ShareFixture& t) { return Listed(true, t.Tree()); }, 3, 7,
     "its files were not listed", false, false},
    {"ListingInsideTheShare", [](ShareFixture& t) { return Listed(false, t.Share()); }, 0, 3,
     "its files were not listed", false, false},
};

INSTANTIATE_TEST_SUITE_P(Runs, SilentShare, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the system gives no thread to ask the share on, it is not asked
// on the calling thread, which could wait for ever: its files are left
// out and the record says why.
TEST_F(SilentShareWithoutThreads, IsNotAskedAndItsFilesAreLeftOut) {
  ASSERT_EQ(share_.Stop(), "") << "the share's daemon did not stop";
  const platform::RefusedThreadStarts no_threads(1);
  const auto started = std::chrono::steady_clock::now();
  const int32_t answer = api::FindBlock(1, 0, 0, "", 0, 0);
  const auto took = std::chrono::steady_clock::now() - started;
  share_.Resume();
  EXPECT_LT(took, kAnswersWithin);
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(Told(), std::vector<std::string>{Share() + " was not asked, as no thread could be started to ask "
                                                       "it: its 4 files were not searched"});
}

}  // namespace
}  // namespace tenvik::testing

namespace tenvik::testing {
namespace {

// tenvik-bench, a host that lists a tree (or imports a list of paths) and
// runs a driver over what it found, does the same: it answers within the
// deadline, its records tell the share, and it finds the tree's files.
struct BenchRow {
  const char* name;
  std::vector<std::string> files;  // where the host takes its files from
  std::vector<std::string> told;   // the tails of the records, in order
};

class BenchHostBesideASilentShare : public ShareFixture, public ::testing::WithParamInterface<BenchRow> {};

void PrintTo(const BenchRow& row, std::ostream* out) { *out << row.name; }

TEST_P(BenchHostBesideASilentShare, AnswersWithinTheDeadlineAndTellsIt) {
  std::vector<std::string> arguments{TENVIK_LIBRARY_DIR "/tenvik-bench", "FindBlock", "--find", "needle",
                                     "--error-file", error_file_};
  for (const std::string& files : GetParam().files) {
    arguments.push_back(files == "<tree>" ? Tree() : files == "<list>" ? List() : files);
  }
#if defined(__SANITIZE_ADDRESS__)
  // The leak checker stops every thread of the host as it exits, and the
  // thread left asking the silent share cannot stop until the share
  // answers: the host would wait for the checker, not for the share. The
  // host's leaks are checked by every other run of it.
  const char* options = std::getenv("ASAN_OPTIONS");
  arguments.insert(arguments.begin(),
                   {"env", std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0"});
#endif
  ASSERT_EQ(share_.Stop(), "") << "the share's daemon did not stop";
  const auto started = std::chrono::steady_clock::now();
  std::string output;
  const int status = RunProgram(arguments, &output);
  const auto took = std::chrono::steady_clock::now() - started;
  share_.Resume();
  EXPECT_LT(took, kAnswersWithin);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(output.substr(0, output.find('\n')), "answer 3") << output;
  std::vector<std::string> expected;
  for (const std::string& tail : GetParam().told) expected.push_back(Share() + " did not answer within 1 s: " + tail);
  EXPECT_EQ(Told(), expected) << ErrorLogText();
}

const BenchRow kBenchRows[] = {
    {"ListingATreeWithTheShareInside", {"--folder", "<tree>", "--pattern", "*.txt"}, {"its files were not listed"}},
    {"ImportingAListOfPathsOnIt",
     {"--list", "<list>"},
     {"its 4 files were not queried", "its 4 files were not searched"}},
};

INSTANTIATE_TEST_SUITE_P(Hosts, BenchHostBesideASilentShare, ::testing::ValuesIn(kBenchRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenvik::testing
