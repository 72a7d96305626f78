// Which paths a run leaves out: those that lead, by their name or through
// links, past a file system that did not answer. The table here names a
// local folder as a share; with no thread to ask it on, it is not asked
// and counts as one that did not answer, as a stopped share would (the
// drivers' tests stop a real one).
#include "platform/mount_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/thread_start.h"
#include "support/temp_dir.h"

namespace tenvik::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct PathRow {
  const char* name;
  const char* path;  // under the fixture folder
  bool left_out;
};

void PrintTo(const PathRow& row, std::ostream* out) { *out << row.name; }

class PathsPastAShare : public ::testing::TestWithParam<PathRow> {
 protected:
  void SetUp() override {
    dir_ = fs::canonical(temp_.path()).string();
    temp_.Write("share/f.txt", "x");
    temp_.Write("local/f.txt", "x");
    fs::create_symlink("../share/f.txt", temp_.File("local/to-share-file"));
    fs::create_symlink(dir_ + "/share", temp_.File("local/to-share"));
    fs::create_symlink("f.txt", temp_.File("local/to-local"));
    fs::create_symlink("to-share-file", temp_.File("local/to-a-link-to-share"));
  }
  // The root on a disk, the fixture's "share" as a FUSE mount.
  std::string Table() const {
    return "20 1 254:0 / / rw - ext4 /dev/vda rw\n"
           "30 20 0:50 / " + dir_ + "/share rw - fuse.sshfs me@host: rw\n";
  }

  TempDir temp_;
  std::string dir_;
};

TEST_P(PathsPastAShare, AreLeftOutWhereTheShareIsNotAsked) {
  MountAnswers answers(MountTable::Parse(Table()), kAnswerDeadline);
  const RefusedThreadStarts no_threads(1);
  LeftOut* left = answers.SilenceOf(dir_ + GetParam().path);
  ASSERT_EQ(left != nullptr, GetParam().left_out);
  if (left != nullptr) {
    EXPECT_EQ(left->point, dir_ + "/share");
    EXPECT_EQ(left->why, MountAnswer::kNotAsked);
  }
}

const PathRow kPaths[] = {
    {"OnTheShare", "/share/f.txt", true},
    {"TheMountPointItself", "/share", true},
    {"OnTheDisk", "/local/f.txt", false},
    {"ALinkToAFileOnTheShare", "/local/to-share-file", true},
    {"ALinkToALinkToIt", "/local/to-a-link-to-share", true},
    {"ThroughALinkToTheShare", "/local/to-share/f.txt", true},
    {"BackUpIntoTheShare", "/local/../share/f.txt", true},
    {"ALinkOnTheDisk", "/local/to-local", false},
    {"AMissingFolder", "/gone/f.txt", false},
};

INSTANTIATE_TEST_SUITE_P(Table, PathsPastAShare, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// A share is asked only once a path leads to it, as asking may have
// effects (an automounter's point mounts what it stands for); once each of
// the table's has answered, a path costs nothing more.
TEST(MountAnswers, AsksAShareOnlyWhereAPathLeadsToIt) {
  TempDir temp;
  const std::string dir = fs::canonical(temp.path()).string();
  std::string table = "20 1 254:0 / / rw - ext4 /dev/vda rw\n";
  fs::create_directories(dir + "/net");
  fs::create_directories(dir + "/ssh");
  table += "31 20 0:51 / " + dir + "/net rw - autofs systemd-1 rw\n";
  table += "32 20 0:52 / " + dir + "/ssh rw - fuse.sshfs me@host: rw\n";
  MountAnswers answers(MountTable::Parse(table), kAnswerDeadline);
  const RefusedThreadStarts counted(INT_MAX);  // refuses none, counts them
  EXPECT_EQ(answers.SilenceOf(dir + "/elsewhere.txt"), nullptr);
  EXPECT_EQ(counted.asked(), 0);
  EXPECT_EQ(answers.SilenceOf(dir + "/net/server/f.txt"), nullptr);
  EXPECT_EQ(answers.SilenceOf(dir + "/net/server/g.txt"), nullptr);
  EXPECT_EQ(counted.asked(), 1);
  EXPECT_FALSE(answers.Settled());
  EXPECT_EQ(answers.SilenceOf(dir + "/ssh/f.txt"), nullptr);
  EXPECT_EQ(counted.asked(), 2);
  EXPECT_TRUE(answers.Settled());
}

TEST(LeftOutMessage, SaysWhatBecameOfTheFiles) {
  LeftOut left{"/mnt/share", MountAnswer::kSilent, 3, true};
  EXPECT_EQ(LeftOutMessage(left, "not searched", true), "/mnt/share did not answer within 1 s: its 3 files were not searched");
  left.paths = 1;
  EXPECT_EQ(LeftOutMessage(left, "left unchanged", true), "/mnt/share did not answer within 1 s: its 1 file was left unchanged");
  EXPECT_EQ(LeftOutMessage(left, "not listed", false), "/mnt/share did not answer within 1 s: its files were not listed");
  EXPECT_EQ(LeftOutMessage(left, "not listed", false, std::chrono::milliseconds(1500)),
            "/mnt/share did not answer within 1.5 s: its files were not listed");
  left.why = MountAnswer::kNotAsked;
  EXPECT_EQ(LeftOutMessage(left, "not queried", true),
            "/mnt/share was not asked, as no thread could be started to ask it: its 1 file was not queried");
}

}  // namespace
}  // namespace tenvik::platform
