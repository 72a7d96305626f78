// A file a run cannot load leaves one record that names the file and says
// why: "<path> could not be opened: <reason>", the reason the system's where
// a call failed; a file that became shorter while it was read is told as
// changed. The find rows run with worker threads and without (the tables of
// the find runs), and must leave the same record both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "api/exports.h"
#include "driver_fixture.h"
#include "drivers/load_records.h"
#include "drivers/search_ahead.h"
#include "files/file_item.h"
#include "state/engine.h"
#include "support/failing_file_ops.h"

namespace tenvik::testing {
namespace {

enum class RunKind { kFind, kFindListForm, kReplace };

struct RecordCase {
  const char* label;
  RunKind run;
  // Makes the file the run meets; answers its path.
  std::function<std::string(TempDir&)> file;
  // Makes the file operations fail on it; none: the run uses the system's.
  std::function<void(FailingFileOps&)> arm;
  // The record's message for the file at `path`.
  std::function<std::string(const std::string& path)> record;
};
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.label; }

class LoadFailureRecords : public DriverTest, public ::testing::WithParamInterface<RecordCase> {
 protected:
  // Runs over a file that loads and then `path`. With worker threads the
  // run takes the first file itself and the second from a worker, unless
  // the seam is in place: a run keeps to its thread under test operations.
  int32_t Start(RunKind run, const std::string& first, const std::string& path) {
    if (run == RunKind::kFindListForm) {
      const std::string list = temp_.Write("files.sfl", first + "\r\n" + path + "\r\n");
      const std::string result = list + ".rlt";
      return api::FindBlock_f(1, 0, 0, "", 0, list.c_str(), result.c_str(), 0);
    }
    AddEntry(first);
    AddEntry(path);
    if (run == RunKind::kReplace) return api::ReplaceBlock("pin", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return api::FindBlock(1, 0, 0, "", 0, 0);
  }
};

TEST_P(LoadFailureRecords, NameTheFileAndWhy) {
  SetFind("needle");
  const std::string first = temp_.Write("a.txt", "a needle");
  const std::string path = GetParam().file(temp_);
  FailingFileOps ops;
  std::optional<platform::ScopedFileOps> scoped;
  if (GetParam().arm) {
    GetParam().arm(ops);
    scoped.emplace(ops);
  }
  const int32_t answer = Start(GetParam().run, first, path);
  scoped.reset();
  EXPECT_EQ(answer, 1);  // the first file's match: the run went on past the failure
  const std::string log = ErrorLogText();
  EXPECT_NE(log.find("  message  : " + GetParam().record(path) + "\r\n"), std::string::npos) << log;
  EXPECT_EQ(ErrorRecordCount(), 1) << log;
  if (GetParam().run != RunKind::kFindListForm) {
    EXPECT_EQ(ListOf(TV_ERROR_LIST).size(), 1u);
  }
}

// `size` bytes ending in a match.
auto Holding(size_t size) {
  const std::string content = std::string(size - 7, 'x') + " needle";
  return [content](TempDir& dir) { return dir.Write("b.txt", content); };
}

auto RefusedWith(int error) {
  return [error](FailingFileOps& ops) { ops.RefusePathsContaining("b.txt", error); };
}

// The first read takes half of what it asks for, and the file ends there.
void Shrinking(FailingFileOps& ops) { ops.ShrinkWhileRead("b.txt"); }

auto Opened(const std::string& reason) {
  return [reason](const std::string& path) { return path + " could not be opened: " + reason; };
}

auto Changed(size_t size) {
  return [size](const std::string& path) {
    return path + " changed while it was read (it held " + std::to_string(size) +
           " bytes when the read began)";
  };
}

const RecordCase kRefusedOpen{"RefusedOpen", RunKind::kFind, Holding(40), RefusedWith(EACCES),
                              Opened("Permission denied")};
const RecordCase kOpenFindsNoFile{"OpenFindsNoFile", RunKind::kFind, Holding(40),
                                  RefusedWith(ENOENT), Opened("No such file or directory")};
const RecordCase kFailedRead{"FailedRead", RunKind::kFind, Holding(40),
                             [](FailingFileOps& ops) { ops.FailReadsOf("b.txt", EIO); },
                             Opened("Input/output error")};
const RecordCase kFolder{"Folder", RunKind::kFind,
                         [](TempDir& dir) {
                           std::filesystem::create_directory(dir.File("folder.txt"));
                           return dir.File("folder.txt");
                         },
                         nullptr, Opened("it is not a regular file")};
const RecordCase kShrinksWhileRead{"ShrinksWhileRead", RunKind::kFind, Holding(40), Shrinking,
                                   Changed(40)};

INSTANTIATE_TEST_SUITE_P(
    Table, LoadFailureRecords,
    ::testing::Values(
        kRefusedOpen, kOpenFindsNoFile,
        RecordCase{"RefusedOpenInAReplaceRun", RunKind::kReplace, Holding(40), RefusedWith(EACCES),
                   Opened("Permission denied")},
        RecordCase{"FileThatIsNotThere", RunKind::kFind,
                   [](TempDir& dir) { return dir.File("gone.txt"); }, nullptr,
                   Opened("No such file or directory")},
        RecordCase{"ListedFileThatIsNotThere", RunKind::kFindListForm,
                   [](TempDir& dir) { return dir.File("gone.txt"); }, nullptr,
                   Opened("No such file or directory")},
        kFailedRead, kFolder,
        RecordCase{"FourGibibytes", RunKind::kFind,
                   [](TempDir& dir) {
                     // Sparse: refused by its size, never opened.
                     const std::string path = dir.Write("huge.txt", "");
                     std::filesystem::resize_file(path, uint64_t{1} << 32);
                     return path;
                   },
                   nullptr, Opened("it is too large (4294967296 bytes; the limit is 4294967294)")},
        RecordCase{"EmptyFileInAReplaceRun", RunKind::kReplace,
                   [](TempDir& dir) { return dir.Write("empty.txt", ""); }, nullptr,
                   Opened("it is empty")},
        kShrinksWhileRead,
        RecordCase{"ShrinksWhileReadInAListFormRun", RunKind::kFindListForm, Holding(40), Shrinking,
                   Changed(40)},
        // Larger than the window a counting run reads a file through.
        RecordCase{"ShrinksWhileCountedThroughTheWindow", RunKind::kFind, Holding(300000),
                   Shrinking, Changed(300000)},
        RecordCase{"ShrinksWhileReadInAReplaceRun", RunKind::kReplace, Holding(40), Shrinking,
                   Changed(40)}),
    [](const auto& info) { return std::string(info.param.label); });

// The rows above that arm the seam keep their runs off the workers. Here
// workers load the files under the seam, and what they hand the run gives
// the record a run that loaded the file itself writes.
class LoadFailuresOnAWorker : public LoadFailureRecords {};

TEST_P(LoadFailuresOnAWorker, GiveTheRunTheRecordOfItsOwnLoad) {
  SetFind("needle");
  const std::string first = temp_.Write("a.txt", "a needle");
  const std::string path = GetParam().file(temp_);
  AddEntry(first);
  AddEntry(path);
  FailingFileOps ops;
  if (GetParam().arm) GetParam().arm(ops);
  drivers::EngineParts parts;
  parts.scan_list = engine().scan_finder.get();
  parts.find = engine().find_engine.get();
  parts.exclusion = engine().exclusion_engine.get();
  drivers::AheadJob job;
  job.parts = &parts;
  job.makes_entries = false;
  platform::ScopedFileOps scoped(ops);
  drivers::SearchAhead ahead(std::move(job),
                             std::make_unique<drivers::ScanListFeed>(*parts.scan_list), 2);
  ASSERT_NE(ahead.Take(0, first), nullptr);
  const drivers::AheadFile* file = ahead.Take(1, path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->loaded, -1);
  EXPECT_EQ(drivers::LoadFailedRecord(path, file->load), GetParam().record(path));
}

INSTANTIATE_TEST_SUITE_P(Table, LoadFailuresOnAWorker,
                         ::testing::Values(kRefusedOpen, kOpenFindsNoFile, kFailedRead, kFolder,
                                           kShrinksWhileRead),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tenvik::testing
