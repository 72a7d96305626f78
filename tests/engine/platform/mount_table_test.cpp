// The mount table as the engine reads it: which mount a path lies on by
// its name, and which file systems answer like a disk (the one rule the
// program's choosers keep to as well) or may keep a query waiting.
#include "platform/mount_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tenvik::platform {
namespace {

// One mountinfo line: its number, point, type, source and options.
std::string Line(int id, const std::string& point, const std::string& type, const std::string& source,
                 const std::string& options = "rw") {
  // Builds one mountinfo line: id, parent 1, device 0:1, root "/", point, mount options, one
  // optional field, the "-" separator, then type, source and super options. For example, Line(22,
  // "/mnt/ssh", "fuse.sshfs", "me@host:") gives "22 1 0:1 / /mnt/ssh rw,relatime shared:1 -
  // fuse.sshfs me@host: rw". The trailing newline lets lines be concatenated into one table.
  return std::to_string(id) + " 1 0:1 / " + point + " rw,relatime shared:1 - " + type + " " + source + " " +
         options + "\n";
}

// The sshfs mount at /mnt/ssh is the share that overlay rows put their layers on. It also makes
// the last test's AllAnswerLikeADisk false.
const std::string kBase = Line(20, "/", "ext4", "/dev/vda1") + Line(21, "/proc", "proc", "proc") +
                          Line(22, "/mnt/ssh", "fuse.sshfs", "me@host:") + Line(23, "/tmp", "tmpfs", "tmpfs");

struct KindRow {
  const char* name;
  // This may hold more than one line, as in the rows that stack two mounts.
  std::string line;  // mounted at /m, beside kBase
  bool answers_like_a_disk;
};

class Kinds : public ::testing::TestWithParam<KindRow> {};

TEST_P(Kinds, AnswersLikeADiskOrMayNot) {
  const MountTable table = MountTable::Parse(kBase + GetParam().line);
  const Mount* mount = table.MountOf("/m/file");
  ASSERT_NE(mount, nullptr);
  ASSERT_EQ(mount->point, "/m");
  EXPECT_EQ(mount->answers_like_a_disk, GetParam().answers_like_a_disk);
  bool listed = false;
  // Matched by pointer: the mount must be the very one MountOf returned, not just one of the same
  // type.
  for (const Mount* quiet : table.MayNotAnswer()) listed = listed || quiet == mount;
  EXPECT_EQ(listed, !GetParam().answers_like_a_disk);
}

// By the expectations, fuseblk counts as a disk only over a /dev source. An overlay counts as a
// disk only if every layer path does, whether given by lowerdir, upperdir, workdir or lowerdir+=,
// including layers on another overlay. Layers under the overlay's own point are not judged. Where
// two mounts share /m, the later line decides.
const KindRow kKinds[] = {
    {"Ext4", Line(30, "/m", "ext4", "/dev/sdb1"), true},
    {"Xfs", Line(30, "/m", "xfs", "/dev/sdb1"), true},
    {"Tmpfs", Line(30, "/m", "tmpfs", "tmpfs"), true},
    {"Squashfs", Line(30, "/m", "squashfs", "/dev/loop3"), true},
    {"NtfsThroughFuseOnABlockDevice", Line(30, "/m", "fuseblk", "/dev/loop0"), true},
    {"FuseblkOverAFile", Line(30, "/m", "fuseblk", "/home/me/disk.img"), false},
    {"Bindfs", Line(30, "/m", "fuse", "/home/me/files"), false},
    {"Sshfs", Line(30, "/m", "fuse.sshfs", "me@host:"), false},
    {"Nfs", Line(30, "/m", "nfs4", "server:/export"), false},
    {"Cifs", Line(30, "/m", "cifs", "//server/share"), false},
    {"Autofs", Line(30, "/m", "autofs", "systemd-1"), false},
    {"AKindNotKnown", Line(30, "/m", "wobblefs", "x"), false},
    {"OverlayOfDiskLayers",
     Line(30, "/m", "overlay", "overlay", "rw,lowerdir=/srv/a:/srv/b,upperdir=/tmp/u,workdir=/tmp/w"), true},
    {"OverlayWithALowerLayerOnAShare",
     Line(30, "/m", "overlay", "overlay", "rw,lowerdir=/srv/a:/mnt/ssh/b,upperdir=/tmp/u,workdir=/tmp/w"),
     false},
    {"OverlayWithItsUpperLayerOnAShare",
     Line(30, "/m", "overlay", "overlay", "rw,lowerdir=/srv/a,upperdir=/mnt/ssh/u,workdir=/mnt/ssh/w"), false},
    {"OverlayWithLayersGivenOneByOne",
     Line(30, "/m", "overlay", "overlay", "rw,lowerdir+=/srv/a,lowerdir+=/mnt/ssh/b"), false},
    {"OverlayOverAnOverlayOnAShare",
     Line(29, "/o", "overlay", "overlay", "rw,lowerdir=/mnt/ssh/l") +
         Line(30, "/m", "overlay", "overlay", "rw,lowerdir=/o/a,upperdir=/tmp/u,workdir=/tmp/w"),
     false},
    // A chroot's or a container's root: its layers lie outside what the
    // table shows, made by whoever made it.
    {"OverlayWhoseLayersThisProcessDoesNotSee",
     Line(30, "/m", "overlay", "overlay", "rw,lowerdir=/m/l,upperdir=/m/u,workdir=/m/w"), true},
    {"AShareMountedOverByADisk",
     Line(30, "/m", "fuse.sshfs", "me@host:") + Line(31, "/m", "ext4", "/dev/sdb1"), true},
};

INSTANTIATE_TEST_SUITE_P(Table, Kinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MountTable, PlacesAPathOnTheLongestMountPointThatLeadsIt) {
  // "\040" is mountinfo's octal escape for a blank, and it is decoded on parsing.
  const MountTable table = MountTable::Parse(kBase + Line(30, "/mnt/ssh/in\\040it", "ext4", "/dev/sdb1"));
  const auto point_of = [&](const char* path) {
    const Mount* mount = table.MountOf(path);
    return mount == nullptr ? std::string("none") : mount->point;
  };
  EXPECT_EQ(point_of("/mnt/ssh"), "/mnt/ssh");
  EXPECT_EQ(point_of("/mnt/ssh/a/b"), "/mnt/ssh");
  // Matching is by whole path components, so "/mnt/sshx" does not fall under "/mnt/ssh".
  EXPECT_EQ(point_of("/mnt/sshx/a"), "/");
  EXPECT_EQ(point_of("/mnt/ssh/in it/f"), "/mnt/ssh/in it");  // "\040" is a blank
  EXPECT_EQ(point_of("/"), "/");
  // A relative path lies under no mount point, not even "/".
  EXPECT_EQ(point_of("relative/path"), "none");
  EXPECT_EQ(MountTable::Parse("").MountOf("/a"), nullptr);
  EXPECT_FALSE(table.AllAnswerLikeADisk());
  EXPECT_TRUE(MountTable::Parse(Line(20, "/", "ext4", "/dev/vda1")).AllAnswerLikeADisk());
}

}  // namespace
}  // namespace tenvik::platform
