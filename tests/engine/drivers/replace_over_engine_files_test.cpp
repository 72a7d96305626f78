// A replace run whose scan list or list file names one of the engine's own
// files (the undo list, the safe copy it has just made, anything else in
// the undo folder, the error file), however the path is spelled, neither
// copies nor rewrites it: the file is told as failed with a record, the
// run goes on with the next file, and the run can still be undone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "api/exports.h"
#include "drivers/driver_fixture.h"
#include "support/same_bytes.h"
#include "support/worker_threads_env.h"

namespace tenvik::testing {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int>>;

struct Driver {
  const char* label;
  bool list_form;
  // Runs the driver over the files (from the list file in list form).
  std::function<int32_t(const std::string& list, const std::string& result)> run;
};

const Driver kDrivers[] = {
    {"block", false,
     [](const std::string&, const std::string&) {
       return api::ReplaceBlock("pin", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
     }},
    {"block_list_file", true,
     [](const std::string& list, const std::string& result) {
       return api::ReplaceBlock_f("pin", 1, 0, 0, 0, 1, list.c_str(), result.c_str(), 0, 0, 0, 0,
                                  0, 0);
     }},
    {"numbered_block", false,
     [](const std::string&, const std::string&) {
       return api::ReplaceBlockNbr("pin#", 1, 0, 0, "#", 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0);
     }},
    {"numbered_block_list_file", true,
     [](const std::string& list, const std::string& result) {
       return api::ReplaceBlockNbr_f("pin#", 1, 0, 0, "#", 1, 1, 0, 0, 1, list.c_str(),
                                     result.c_str(), 0, 0, 0, 0, 0, 0);
     }},
    {"string_pairs", false,
     [](const std::string&, const std::string&) {
       return api::ReplaceString(1, 0, 0, 0, 0, 0, 1, 0);
     }},
    {"string_pairs_list_file", true,
     [](const std::string& list, const std::string& result) {
       return api::ReplaceString_f(1, 0, 0, 0, 0, 0, 1, list.c_str(), result.c_str(), 0);
     }},
    {"numbered_string_pairs", false,
     [](const std::string&, const std::string&) {
       return api::ReplaceStringNbr(1, 0, 0, 0, 0, "#", 1, 1, 0, 0, 1, 0);
     }},
    {"numbered_string_pairs_list_file", true,
     [](const std::string& list, const std::string& result) {
       return api::ReplaceStringNbr_f(1, 0, 0, 0, 0, "#", 1, 1, 0, 0, 1, list.c_str(),
                                      result.c_str(), 0);
     }},
    {"case_change", false,
     [](const std::string&, const std::string&) { return api::change_case_i(1, 0, 0, 0, 1, 1, 0); }},
    {"case_change_list_file", true,
     [](const std::string& list, const std::string& result) {
       return api::change_case_f(1, 0, 0, 0, 1, list.c_str(), result.c_str(), 1, 0);
     }},
};

// Which of the engine's files the run meets, and why it is refused.
enum class Own { kUndoList, kThisRunsCopy, kOtherUndoFile, kErrorFile };

struct Target {
  const char* label;
  Own file;
  // Makes the spelling below the test folder `root`, for the file at `path`; answers it.
  std::function<std::string(const fs::path& root, const std::string& path)> spell;
};

std::string AsNamed(const fs::path&, const std::string& path) { return path; }

std::string ThroughALinkedFolder(const fs::path& root, const std::string& path) {
  fs::create_directory_symlink(fs::path(path).parent_path(), root / "linked_folder");
  return (root / "linked_folder" / fs::path(path).filename()).string();
}

// Made before the run: it may lead nowhere until the run makes its target.
std::string ByALinkedFile(const fs::path& root, const std::string& path) {
  fs::create_symlink(path, root / "tree/linked_file");
  return (root / "tree/linked_file").string();
}

std::string ThroughDotDot(const fs::path& root, const std::string& path) {
  fs::create_directories(root / "data/other");
  return (root / "data/other/.." / fs::path(path).parent_path().filename() /
          fs::path(path).filename())
      .string();
}

std::string ByASecondHardLink(const fs::path& root, const std::string& path) {
  fs::create_hard_link(path, root / "tree/second_name");
  return (root / "tree/second_name").string();
}

const Target kTargets[] = {
    {"undo_list_as_named", Own::kUndoList, AsNamed},
    {"undo_list_through_a_linked_folder", Own::kUndoList, ThroughALinkedFolder},
    {"this_runs_safe_copy_as_named", Own::kThisRunsCopy, AsNamed},
    {"this_runs_safe_copy_by_a_linked_file", Own::kThisRunsCopy, ByALinkedFile},
    {"other_undo_folder_file_through_dotdot", Own::kOtherUndoFile, ThroughDotDot},
    {"other_undo_folder_file_through_a_linked_folder", Own::kOtherUndoFile, ThroughALinkedFolder},
    {"error_file_as_named", Own::kErrorFile, AsNamed},
    {"error_file_by_a_linked_file", Own::kErrorFile, ByALinkedFile},
    {"error_file_by_a_second_hard_link", Own::kErrorFile, ByASecondHardLink},
};

struct Case {
  const Driver* driver;
  const Target* target;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.driver->label << "_" << c.target->label; }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Driver& driver : kDrivers) {
    for (const Target& target : kTargets) cases.push_back({&driver, &target});
  }
  return cases;
}

class ReplaceOverEngineFiles : public DriverTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    // Another program's file in the undo folder, which emptying it leaves.
    temp_.Write("data/undo/notes.txt", "needle");
    temp_.Write("Error.log", "needle record\r\n");
    SetFind("needle");
    AddPair("needle", "pin");
  }

  std::string PathOf(Own file) const {
    switch (file) {
      case Own::kUndoList: return undo_list_;
      case Own::kThisRunsCopy: return temp_.File("data/undo/needle.txt_0");
      case Own::kOtherUndoFile: return temp_.File("data/undo/notes.txt");
      case Own::kErrorFile: return error_file_;
    }
    return {};
  }
  std::string WhyRefused(Own file) const {
    switch (file) {
      case Own::kUndoList: return "it is the undo list " + undo_list_;
      case Own::kErrorFile: return "it is the error file " + error_file_;
      default: return "it is in the undo folder " + temp_.File("data/undo");
    }
  }

  std::string undo_list_ = temp_.File("data/undo/undo_list.txt");
};

TEST_P(ReplaceOverEngineFiles, AreNeitherCopiedNorRewrittenAndTheRunGoesOn) {
  const Driver& driver = *GetParam().driver;
  const Target& target = *GetParam().target;
  const std::string own = PathOf(target.file);
  const std::string before = fs::exists(own) ? ReadFile(own) : std::string();
  const std::string first = temp_.Write("tree/needle.txt", "needle");
  const std::string spelled = target.spell(temp_.path(), own);
  const std::string last = temp_.Write("tree/other.txt", "needle");
  const std::string list = temp_.Write("tree/files.sfl", first + "\r\n" + spelled + "\r\n" + last);
  const std::string result = temp_.File("tree/files.rlt");
  for (const std::string& path : {first, spelled, last}) AddEntry(path);

  EXPECT_EQ(driver.run(list, result), 2);

  EXPECT_NE(ReadFile(first), "needle");
  EXPECT_NE(ReadFile(last), "needle") << "the run goes on after the refused file";
  EXPECT_NE(ErrorLogText().find(spelled + " was not written: " + WhyRefused(target.file)),
            std::string::npos)
      << ErrorLogText();
  if (driver.list_form) {
    EXPECT_EQ(ReadFile(result).find(spelled + ", found 1, replaced 1"), std::string::npos)
        << ReadFile(result);
  } else {
    EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{fs::path(spelled).filename().string(), -1}}));
  }
  switch (target.file) {
    case Own::kErrorFile:
      EXPECT_TRUE(ReadFile(own).starts_with(before)) << "records are only appended";
      break;
    case Own::kThisRunsCopy:
      EXPECT_TRUE(SameBytes(ReadFile(own), "needle")) << "it holds needle.txt as the run found it";
      break;
    case Own::kOtherUndoFile:
      EXPECT_TRUE(SameBytes(ReadFile(own), before));
      break;
    case Own::kUndoList:
      break;  // its entries are undone below
  }
  // One entry and one copy each for the two files the run changed: Undo
  // puts both back.
  ASSERT_EQ(api::GetUndoList(), 2);
  ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 2);
  EXPECT_EQ(api::Undo(), 0);
  EXPECT_TRUE(SameBytes(ReadFile(first), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(last), "needle"));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceOverEngineFiles, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return std::string(info.param.driver->label) + "_" +
                                  info.param.target->label;
                         });

// A second name, elsewhere, given during the run to a file the run itself
// has made in the undo folder: its undo list, its notes or a safe copy,
// linked once the run has written it and just before the run reaches the
// name. The scan list or the list file names it after a file that could not
// be loaded, whose record has every earlier file committed first.
enum class MadeByTheRun { kUndoList, kNotes, kSafeCopy };

struct MadeFile {
  const char* label;
  MadeByTheRun file;
};

const MadeFile kMadeFiles[] = {
    {"undo_list", MadeByTheRun::kUndoList},
    {"notes", MadeByTheRun::kNotes},
    {"safe_copy", MadeByTheRun::kSafeCopy},
};

// The guard is the same for every driver: one of each load pattern (a
// file loaded once, a file loaded for each string pair), in both forms.
const std::string_view kLinkDrivers[] = {"block", "block_list_file", "string_pairs",
                                         "string_pairs_list_file"};

struct LinkCase {
  const Driver* driver;
  const MadeFile* made;
  int threads;
};

std::string LinkCaseName(const LinkCase& c) {
  return std::string(c.driver->label) + "_" + c.made->label + "_" + std::to_string(c.threads) +
         "_threads";
}
void PrintTo(const LinkCase& c, std::ostream* os) { *os << LinkCaseName(c); }

std::vector<LinkCase> AllLinkCases() {
  std::vector<LinkCase> cases;
  for (const Driver& driver : kDrivers) {
    if (std::ranges::find(kLinkDrivers, driver.label) == std::end(kLinkDrivers)) continue;
    for (const MadeFile& made : kMadeFiles) {
      for (int threads : {0, 3}) cases.push_back({&driver, &made, threads});
    }
  }
  return cases;
}

class ReplaceOverLinksMadeDuringTheRun : public DriverTest,
                                         public ::testing::WithParamInterface<LinkCase> {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(api::SetUndoFile(undo_list_.c_str()), 1);
    // The undo list and its notes name needle.txt: they hold the text found too.
    SetFind("needle");
    AddPair("needle", "pin");
  }

  std::string PathOf(MadeByTheRun file) const {
    switch (file) {
      case MadeByTheRun::kUndoList: return undo_list_;
      case MadeByTheRun::kNotes: return undo_list_ + ".changes";
      case MadeByTheRun::kSafeCopy: return temp_.File("data/undo/needle.txt_0");
    }
    return {};
  }

  std::string undo_list_ = temp_.File("data/undo/undo_list.txt");
};

TEST_P(ReplaceOverLinksMadeDuringTheRun, AreNeitherCopiedNorRewritten) {
  const Driver& driver = *GetParam().driver;
  const MadeByTheRun made = GetParam().made->file;
  WorkerThreads threads(GetParam().threads);
  const std::string own = PathOf(made);
  const std::string first = temp_.Write("tree/needle.txt", "needle");
  const std::string missing = temp_.File("tree/missing.txt");
  const std::string link = temp_.File("tree/second_name");
  const std::string last = temp_.Write("tree/other.txt", "needle");
  const std::string list =
      temp_.Write("tree/files.sfl", first + "\r\n" + missing + "\r\n" + link + "\r\n" + last);
  const std::string result = temp_.File("tree/files.rlt");
  for (const std::string& path : {first, missing, link, last}) AddEntry(path);
  const std::string loading_link =
      "Now loading file " + (driver.list_form ? link : std::string("second_name"));
  bool linked = false;
  std::string held;  // what the engine's file held when it was linked
  host().inside_callback = [&] {
    if (linked || host().infos.empty() || ToUtf8(host().infos.back()) != loading_link) return;
    linked = true;
    std::error_code error;
    fs::create_hard_link(own, link, error);
    if (!error) held = ReadFile(own);
  };

  EXPECT_EQ(driver.run(list, result), 2);

  ASSERT_NE(held.find("needle"), std::string::npos) << "linked, holding the text found";
  EXPECT_NE(ErrorLogText().find(link + " was not written: it is " +
                                (made == MadeByTheRun::kUndoList
                                     ? "the undo list " + undo_list_
                                     : "in the undo folder " + temp_.File("data/undo"))),
            std::string::npos)
      << ErrorLogText();
  if (made == MadeByTheRun::kSafeCopy) {
    EXPECT_TRUE(SameBytes(ReadFile(own), "needle")) << "it holds needle.txt as the run found it";
  } else {
    EXPECT_TRUE(ReadFile(own).starts_with(held)) << "only appended to: " << ReadFile(own);
  }
  if (driver.list_form) {
    EXPECT_EQ(ReadFile(result).find(link + ", found 1"), std::string::npos) << ReadFile(result);
  } else {
    EXPECT_EQ(ListOf(TV_ERROR_LIST), (Entries{{"missing.txt", -1}, {"second_name", -1}}));
  }
  ASSERT_EQ(api::GetUndoList(), 2);
  ASSERT_EQ(api::SetState(TV_UNDO_LIST, -1, 1), 2);
  EXPECT_EQ(api::Undo(), 0);
  EXPECT_TRUE(SameBytes(ReadFile(first), "needle"));
  EXPECT_TRUE(SameBytes(ReadFile(last), "needle"));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceOverLinksMadeDuringTheRun,
                         ::testing::ValuesIn(AllLinkCases()),
                         [](const auto& info) { return LinkCaseName(info.param); });

}  // namespace
}  // namespace tenvik::testing
