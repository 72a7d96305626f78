// The file utilities on this system: the parts of a path, attributes as
// the file lists show them, 64-bit sizes, times, the drives with their
// descriptions, and where a path lies by the mount table.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "services/files/drives.h"
#include "services/files/file_utility.h"
#include "services/files/mount_table.h"
#include "services/files/path_place.h"
#include "services/files/write_access.h"
#include "support/fixture_folder.h"
#include "support/program_test_main.h"
#include "support/unmovable_folder.h"

using namespace tenvik::program;
using tenvik::testing::FixtureFolder;

namespace {

// Where the row's "path" ("<dir>" is the fixture folder) lies by the mount
// table `mounts`, compared with the row's "local", "type" and
// "mount_point".
void PlaceAsTheRowSays(const QByteArray& mounts, const FixtureFolder& fixture) {
  // QFETCH reads the columns of the test's current data row, so this helper works only when called
  // from a test function whose _data function added "path", "local", "type" and "mount_point".
  QFETCH(QString, path);
  QFETCH(bool, local);
  QFETCH(QByteArray, type);
  QFETCH(bool, mount_point);
  // The given text is read as the mount table in place of the system's own, so every row sees the
  // same fixed set of mounts whatever this machine has mounted.
  SetMountTableText(mounts);
  // The row's path is copied before the "<dir>" replacement, because QString::replace changes the
  // string it is called on.
  const PathPlace place = PlaceOf(QString(path).replace("<dir>", fixture.path()));
  // The system's own table comes back before any comparison: a failing QCOMPARE returns from this
  // function at once and would otherwise leave the fixed table in place for later tests.
  SetMountTableText(std::nullopt);
  QCOMPARE(place.local, local);
  QCOMPARE(place.type, type);
  QCOMPARE(place.mount_point, mount_point);
}

}  // namespace

class FileUtilitiesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row splits one path into the drive, the folder, the name with its extension, the name
  // without it, and the extension, with "/" as the only drive on this system.
  void partsOfAPath_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("drive");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("stem");
    QTest::addColumn<QByteArray>("extension");
    QTest::newRow("a file") << QByteArray("/web/index.htm") << QByteArray("/") << QByteArray("/web")
                            << QByteArray("index.htm") << QByteArray("index") << QByteArray("htm");
    QTest::newRow("directly under the root") << QByteArray("/a.htm") << QByteArray("/") << QByteArray("/")
                                             << QByteArray("a.htm") << QByteArray("a") << QByteArray("htm");
    // A name with no folder gives only its extension; the drive, folder, name and stem all stay
    // empty.
    QTest::newRow("a name without folder") << QByteArray("a.htm") << QByteArray() << QByteArray()
                                           << QByteArray() << QByteArray() << QByteArray("htm");
    // The stem stops at the first dot and the extension starts after the last one, so
    // "archive.tar.gz" gives stem "archive" and extension "gz", and ".tar" belongs to neither.
    QTest::newRow("the stem ends at the first dot")
        << QByteArray("/x/archive.tar.gz") << QByteArray("/") << QByteArray("/x")
        << QByteArray("archive.tar.gz") << QByteArray("archive") << QByteArray("gz");
    QTest::newRow("a dot in a folder's name is no extension")
        << QByteArray("/docs.old/readme") << QByteArray("/") << QByteArray("/docs.old")
        << QByteArray("readme") << QByteArray("readme") << QByteArray();
    // A name that starts with a dot has that dot as its first and only one, so ".profile" gives an
    // empty stem and the extension "profile".
    QTest::newRow("a hidden file has no stem") << QByteArray("/x/.profile") << QByteArray("/")
                                               << QByteArray("/x") << QByteArray(".profile")
                                               << QByteArray() << QByteArray("profile");
    // "//srv//share/f" reads as "/srv/share/f": a doubled "/" splits once, and the path is never
    // taken as a server and share.
    QTest::newRow("doubled separators count once") << QByteArray("//srv//share/f") << QByteArray("/")
                                                   << QByteArray("/srv/share") << QByteArray("f")
                                                   << QByteArray("f") << QByteArray();
    // Only "/" separates folders here, so "c\d.txt" is one name, with stem "c\d".
    QTest::newRow("a backslash is part of a name") << QByteArray("/a\\b/c\\d.txt") << QByteArray("/")
                                                   << QByteArray("/a\\b") << QByteArray("c\\d.txt")
                                                   << QByteArray("c\\d") << QByteArray("txt");
  }

  void partsOfAPath() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, drive);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, stem);
    QFETCH(QByteArray, extension);
    FileUtility file;
    QVERIFY(file.parse(path));
    QCOMPARE(file.m_drive, drive);
    QCOMPARE(file.get_directory(), folder);
    QCOMPARE(file.m_filename, name);
    QCOMPARE(file.m_filename_no_ext, stem);
    QCOMPARE(file.m_extension, extension);
    // No path in these rows names a server, so none is reported.
    QVERIFY(!file.is_unc());
    QCOMPARE(file.get_server(), QByteArray());
  }

  // The elements are the folders between the root and the file's name. A file directly under the
  // root gives one element with an empty name, and a path without a folder fails.
  void theFoldersOfAPath() {
    FileUtility file;
    QVERIFY(file.get_path_elements("/a/b/c.txt"));
    QCOMPARE(file.elements().size(), size_t(2));
    QCOMPARE(file.elements()[0].name, QByteArray("a"));
    QCOMPARE(file.elements()[1].name, QByteArray("b"));
    QVERIFY(file.get_path_elements("/c.txt"));
    QCOMPARE(file.elements().size(), size_t(1));
    QVERIFY(file.elements()[0].name.isEmpty());
    QVERIFY(!file.get_path_elements("c.txt"));
  }

  // create_path makes each missing folder of the parsed path but not the file at its end.
  void missingFoldersAreCreated() {
    FixtureFolder fixture;
    FileUtility file;
    QVERIFY(file.parse(fixture.pathBytes() + "/new/deeper/f.txt"));
    QVERIFY(file.create_path());
    QVERIFY(QFileInfo(fixture.path() + "/new/deeper").isDir());
    QVERIFY(!QFileInfo::exists(fixture.path() + "/new/deeper/f.txt"));
  }

  void sizesAreSixtyFourBit() {
    FixtureFolder fixture;
    const QByteArray big = fixture.Write("big.bin", {});
    // 3LL << 30 is 3221225472 bytes (3 GiB), more than the 2147483647 a signed 32-bit size can
    // hold, so a size truncated to 32 bits would not compare equal.
    QVERIFY(::truncate(big.constData(), 3LL << 30) == 0);  // sparse: no disk used
    FileUtility file;
    QCOMPARE(file.get_size(big), int64_t(3LL << 30));
    QCOMPARE(file.get_size(fixture.Write("empty.txt", {})), int64_t(0));
    // A missing file has size -1, which keeps it apart from an empty file's 0.
    QCOMPARE(file.get_size(fixture.File("missing.txt")), int64_t(-1));
    QCOMPARE(file.get_size(), int64_t(-1));  // the missing file stays current
    // A FileUtility that has never been given a path also answers -1.
    QCOMPARE(FileUtility().get_size(), int64_t(-1));  // no current path
  }

  // The attribute bits come from the name and the file type: 0 for a plain file, hidden for a name
  // that starts with a dot, folder for a directory, reparse point for a symbolic link, and -1 for
  // a link whose target is missing.
  void attributesAsTheFileListsShowThem() {
    FixtureFolder fixture;
    const QByteArray plain = fixture.Write("plain.txt", "x");
    const QByteArray hidden = fixture.Write(".hidden", "x");
    const QByteArray link = fixture.File("link");
    QVERIFY(::symlink(plain.constData(), link.constData()) == 0);
    const QByteArray dangling = fixture.File("dangling");
    QVERIFY(::symlink("nowhere", dangling.constData()) == 0);
    FileUtility file;
    QCOMPARE(file.get_attributes(plain), 0);
    QCOMPARE(file.get_attributes(hidden), int32_t(kFileHidden));
    QCOMPARE(file.get_attributes(fixture.pathBytes()), int32_t(kFileFolder));
    QCOMPARE(file.get_attributes(link), int32_t(kFileReparsePoint));
    QCOMPARE(file.get_attributes(dangling), -1);
    // is_file follows the link to its regular file, even though the link's own attributes show
    // only the reparse-point bit.
    QVERIFY(file.is_file(link));
    QVERIFY(file.is_directory(fixture.pathBytes()));
    QVERIFY(!file.is_present(fixture.File("missing")));

    // Read-only is the owner's write bit; a bit this system cannot change
    // reads back unchanged and fails.
    QVERIFY(file.set_attributes(kFileReadOnly, plain));
    QCOMPARE(file.get_attributes(plain), int32_t(kFileReadOnly));
    // Setting read-only clears the owner's write permission, as QFileInfo reads it back.
    QCOMPARE(QFileInfo(QString::fromUtf8(plain)).permissions() & QFile::WriteOwner, QFile::Permissions());
    // With the third argument true the read-only bit is taken away again, and the attributes read
    // back as 0.
    QVERIFY(file.set_attributes(kFileReadOnly, plain, true));
    QCOMPARE(file.get_attributes(plain), 0);
    // Hidden and archive cannot be set on this system; asking for either fails.
    QVERIFY(!file.set_attributes(kFileHidden, plain));
    QVERIFY(!file.set_attributes(kFileArchive, plain));
    QVERIFY(!file.set_attributes(kFileReadOnly, fixture.File("missing")));
  }

  // Times are read back through optional values, where a missing value stands for a time that is
  // not known.
  void timesAndTheChangesThisSystemRefuses() {
    FixtureFolder fixture;
    const QByteArray path = fixture.Write("t.txt", "x");
    FileUtility file;
    const QDateTime noon(QDate(2021, 6, 1), QTime(12, 0, 0));
    // The created time is left as std::nullopt and the other two are set to noon; the modified
    // time then reads back as exactly noon.
    QVERIFY(file.set_time(path, std::nullopt, noon, noon));
    std::optional<QDateTime> modified;
    QVERIFY(file.get_time(path, nullptr, nullptr, &modified));
    QCOMPARE(modified, std::optional<QDateTime>(noon));
    // get_time also keeps the times it read in the object's members, and the created time has a
    // value even though it was never set.
    QVERIFY(file.m_created.has_value());
    // A created time on its own, with nothing else to set, makes the call fail.
    QVERIFY(!file.set_time(path, noon, std::nullopt, std::nullopt));  // no birth time setting

    QVERIFY(file.get_time(fixture.File("missing.txt")));  // answers True, times stay Null
    // The missing file's call clears the members, so the times read earlier are not left behind.
    QVERIFY(!file.m_modified.has_value());

    QVERIFY(!file.set_compression(fixture.pathBytes(), true));  // a folder
    QVERIFY(!file.set_encryption(path, true));
    // last_error keeps the failure of the encryption call, and its system message is the text for
    // an operation that is not supported.
    QCOMPARE(FileUtility::get_sys_error_message(file.last_error()), QStringLiteral("Operation not supported"));
    // The short name here is the file's own name, unchanged.
    QCOMPARE(file.get_short_name(path), QByteArray("t.txt"));
    QCOMPARE(file.get_type(path), QStringLiteral("plain text document"));
  }

  // Each row is a path and whether it lies in a trash folder: the home trash under the generic
  // data location, or a volume's ".Trash-<uid>" or ".Trash/<uid>" for this process's user id.
  void trashedPaths_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("trashed");
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray home_trash =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + "/Trash";
    QTest::newRow("the home trash") << home_trash + "/files/a.txt" << true;
    QTest::newRow("a volume's .Trash-uid") << "/media/usb/.Trash-" + uid + "/files/a.txt" << true;
    QTest::newRow("a volume's .Trash/uid") << "/media/usb/.Trash/" + uid + "/files/a.txt" << true;
    // Putting "9" after the user id makes another user's number (uid 1000 gives 10009), so that
    // folder is not this user's trash.
    QTest::newRow("another user's .Trash") << "/media/usb/.Trash/" + uid + "9/files/a.txt" << false;
    // "Trashbin" only starts with the trash folder's name; the match is by whole folder names, so
    // it does not count.
    QTest::newRow("a folder named like the trash") << home_trash + "bin/a.txt" << false;
    QTest::newRow("an ordinary file") << QByteArray("/home/user/a.txt") << false;
  }

  void trashedPaths() {
    QFETCH(QByteArray, path);
    QFETCH(bool, trashed);
    QCOMPARE(FileUtility().is_trashed(path), trashed);
  }

  // The descriptions are made from the volumes given, not read from the system: a label if the
  // volume has one, "floppy" for a removable one (whatever its label), "CD Rom" for iso9660, "Ram
  // disk" for tmpfs, and the source for a network share.
  void drivesAndTheirDescriptions() {
    const std::vector<Volume> volumes{
        {"/", "/dev/sda1", "ext4", "SYSTEM", false},
        {"/media/usb", "/dev/sdb1", "vfat", "STICK", true},
        {"/media/cdrom", "/dev/sr0", "iso9660", "DISC", false},
        {"/run/user/1000", "tmpfs", "tmpfs", "", false},
        {"/mnt/share", "//srv/data", "cifs", "", false},
        {"/mnt/remote", "user@host:/export", "fuse.sshfs", "", false},
    };
    Drives drives(volumes);
    QCOMPARE(drives.Count(), 6);
    const QStringList expected{"SYSTEM", "floppy", "CD Rom", "Ram disk", "//srv/data", "user@host:/export"};
    for (int i = 0; i < drives.Count(); ++i) QCOMPARE(drives.GetDescription(i), expected[i]);
    QCOMPARE(drives.Item(1), QByteArray("/media/usb"));
    // Item counts from 0, so with six volumes 6 and -1 both lie outside the range and give empty.
    QCOMPARE(drives.Item(6), QByteArray());
    QCOMPARE(drives.Item(-1), QByteArray());
    QCOMPARE(drives.GetDescription(-1), QString());
    QCOMPARE(drives.GetDriveType("/mnt/share/"), int(kDriveRemote));
    // Drive roots are matched only with their closing "/", so the same mount point without it is
    // unknown, and IsDrivePresent below treats it the same way.
    QCOMPARE(drives.GetDriveType("/mnt/share"), int(kDriveUnknown));  // a root ends with "/"
    QCOMPARE(drives.GetDriveType("/"), int(kDriveFixed));
    QVERIFY(drives.IsDrivePresent("/media/usb/"));
    QVERIFY(!drives.IsDrivePresent("/media/usb"));
    QVERIFY(drives.IsDrivePresent("/"));
    // Only the network share is mapped: its description is its source, and a local removable
    // volume has none.
    QCOMPARE(MappedDrives(volumes).GetDescription("/mnt/share"), QByteArray("//srv/data"));
    QCOMPARE(MappedDrives(volumes).GetDescription("/media/usb"), QByteArray());

    const Drives none(std::vector<Volume>{});
    QCOMPARE(none.Count(), 0);
    QCOMPARE(none.Item(0), QByteArray());
    // This machine's volumes: the root is among them.
    QVERIFY(Drives().IsDrivePresent("/"));
  }

  // Where a path lies, by a mount table that puts a FUSE mount, a network
  // share (its name holds a blank) and a local memory file system into a
  // fixture folder; links are followed where they lie on a local one.
  void aPathIsPlacedByTheMountTable_data() {
    // Each row gives the path, whether its file system is local, that file system's type, and
    // whether the path is the mount point itself.
    QTest::addColumn<QString>("path");  // "<dir>" is the fixture folder
    QTest::addColumn<bool>("local");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("mount_point");
    QTest::newRow("a file on the root's disk") << "<dir>/a.txt" << true << QByteArray("ext4") << false;
    // A path not there yet is placed by the mount that holds the part of it that exists.
    QTest::newRow("a name not there yet") << "<dir>/missing/deeper" << true << QByteArray("ext4") << false;
    QTest::newRow("the FUSE mount itself") << "<dir>/fmnt" << false << QByteArray("fuse") << true;
    // A closing slash still names the mount point itself.
    QTest::newRow("the FUSE mount, spelled with a slash") << "<dir>/fmnt/" << false << QByteArray("fuse") << true;
    QTest::newRow("a file in it") << "<dir>/fmnt/sub/x.txt" << false << QByteArray("fuse") << false;
    // The system would pass through the mount's root to come back.
    QTest::newRow("through it and back") << "<dir>/fmnt/../a.txt" << false << QByteArray("fuse") << false;
    // ".." is resolved after "sub", which lies on the disk, so the path ends up inside the FUSE
    // mount.
    QTest::newRow("back out before it") << "<dir>/sub/../fmnt/x" << false << QByteArray("fuse") << false;
    QTest::newRow("a link into it") << "<dir>/to-fmnt/x.txt" << false << QByteArray("fuse") << false;
    // The relative link "../fmnt" is resolved from "sub" and leads to the mount point itself, so
    // mount_point is true.
    QTest::newRow("a relative link to it") << "<dir>/sub/up-to-fmnt" << false << QByteArray("fuse") << true;
    QTest::newRow("a link elsewhere on the disk") << "<dir>/to-sub/y" << true << QByteArray("ext4") << false;
    // The link "loop" points at itself; it cannot be resolved, so the path is placed on the disk
    // that holds it and the lookup ends.
    QTest::newRow("a loop of links") << "<dir>/loop/x" << true << QByteArray("ext4") << false;
    QTest::newRow("a local mount") << "<dir>/shm/b" << true << QByteArray("tmpfs") << false;
    // The mount table writes the blank as the octal escape "\040", and it must be undone for "the
    // share" to match.
    QTest::newRow("a share whose name holds a blank") << "<dir>/the share/f" << false
                                                      << QByteArray("nfs4") << false;
  }

  void aPathIsPlacedByTheMountTable() {
    FixtureFolder fixture;
    const QByteArray dir = fixture.pathBytes();
    fixture.Write("a.txt", "x");
    for (const char* folder : {"sub", "fmnt/sub", "shm", "the share"}) {
      QVERIFY(QDir().mkpath(fixture.path() + "/" + folder));
    }
    QCOMPARE(::symlink((dir + "/fmnt").constData(), (dir + "/to-fmnt").constData()), 0);
    QCOMPARE(::symlink("../fmnt", (dir + "/sub/up-to-fmnt").constData()), 0);
    QCOMPARE(::symlink("sub", (dir + "/to-sub").constData()), 0);
    // A link to its own name, so that following it never ends.
    QCOMPARE(::symlink("loop", (dir + "/loop").constData()), 0);
    // The lines follow the /proc/self/mountinfo layout: mount id, parent id, device, root, mount
    // point, options, optional fields, "-", type, source and super options. The third line has an
    // optional "shared:1" field before the "-".
    PlaceAsTheRowSays("28 1 254:0 / / rw - ext4 /dev/vda rw\n"
                      "46 28 0:41 / " + dir + "/fmnt rw - fuse /srv/backing rw\n"
                      "47 28 0:42 / " + dir + "/shm rw shared:1 - tmpfs tmpfs rw\n"
                      "48 28 0:43 / " + dir + "/the\\040share rw - nfs4 srv:/x rw\n",
                      fixture);
  }

  // The file systems that answer as a disk does, whatever the engine's list
  // of local ones says: an overlay at the root (a container's, a live
  // session's) and a disk mounted below it, ntfs-3g over a device, a packed
  // image, an overlay of disk folders; and those that may not answer: a
  // FUSE daemon over a file or a server, an overlay with a layer on one, a
  // network share at the root, where only "/" itself is a mount point.
  void aPathIsPlacedByWhatItsFileSystemIs_data() {
    // The root's type is filled into the table's first line, so each row can change what "/" is.
    QTest::addColumn<QByteArray>("root");  // the root's type
    QTest::addColumn<QString>("path");     // "<dir>" is the fixture folder
    QTest::addColumn<bool>("local");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("mount_point");
    QTest::newRow("a file on an overlay root") << QByteArray("overlay") << "<dir>/a.txt" << true
                                               << QByteArray("overlay") << false;
    QTest::newRow("the overlay root itself") << QByteArray("overlay") << "/" << true << QByteArray("overlay") << true;
    QTest::newRow("an ext4 below an overlay root") << QByteArray("overlay") << "<dir>/home/x" << true
                                                   << QByteArray("ext4") << false;
    QTest::newRow("ntfs-3g over a device") << QByteArray("overlay") << "<dir>/ntfs/x" << true
                                           << QByteArray("fuseblk") << false;
    // This row and the one before differ only in the source: a fuseblk over a device path counts
    // as local, and one over an image file does not.
    QTest::newRow("a FUSE block file system over a file")
        << QByteArray("overlay") << "<dir>/image/x" << false << QByteArray("fuseblk") << false;
    QTest::newRow("a squashfs image") << QByteArray("overlay") << "<dir>/packed/x" << true
                                      << QByteArray("squashfs") << false;
    // An sshfs mount, with the source "host:", is not local, and this path is its mount point.
    QTest::newRow("an sshfs mount itself") << QByteArray("overlay") << "<dir>/share" << false
                                           << QByteArray("fuse.sshfs") << true;
    // An overlay answers as its layers do, each found in the table by the
    // path its options give it.
    QTest::newRow("an overlay of disk folders") << QByteArray("overlay") << "<dir>/layered/x" << true
                                                << QByteArray("overlay") << false;
    QTest::newRow("an overlay over an sshfs mount") << QByteArray("overlay") << "<dir>/over-share/x" << false
                                                    << QByteArray("overlay") << false;
    // The layer of "over-over" is "over-share", which is itself an overlay with a layer on the
    // sshfs mount, so layers are followed through more than one overlay.
    QTest::newRow("an overlay over one over an sshfs mount")
        << QByteArray("overlay") << "<dir>/over-over/x" << false << QByteArray("overlay") << false;
    // Once the table's octal escapes are undone, a backslash before ":" or "," keeps that
    // character in the name. The one lower layer then starts under "home" and is local; splitting
    // at the colon would put a second layer on the sshfs share.
    QTest::newRow("an escaped colon is part of a layer's name")
        << QByteArray("overlay") << "<dir>/colon/x" << true << QByteArray("overlay") << false;
    // A local lower layer is not enough: an upper layer on the sshfs share makes the overlay not
    // local.
    QTest::newRow("an upper layer on an sshfs mount") << QByteArray("overlay") << "<dir>/upper-share/x" << false
                                                      << QByteArray("overlay") << false;
    // The layers lie inside the overlay itself. The lookup must not follow them back into the same
    // mount for ever, and the overlay answers as local.
    QTest::newRow("an overlay whose layers lie on itself") << QByteArray("overlay") << "<dir>/inside/x" << true
                                                           << QByteArray("overlay") << false;
    QTest::newRow("a file on a network root") << QByteArray("nfs4") << "<dir>/a.txt" << false << QByteArray("nfs4")
                                              << false;
    // On a network root, "/" itself is the only mount point; the folders below it are not.
    QTest::newRow("a network root itself") << QByteArray("nfs4") << "/" << false << QByteArray("nfs4") << true;
  }

  void aPathIsPlacedByWhatItsFileSystemIs() {
    QFETCH(QByteArray, root);
    FixtureFolder fixture;
    const QByteArray dir = fixture.pathBytes();
    for (const char* folder : {"home", "ntfs", "image", "packed", "share", "layered", "over-share", "over-over",
                               "colon", "upper-share", "inside"}) {
      QVERIFY(QDir().mkpath(fixture.path() + "/" + folder));
    }
    // The same work folder under "home" is added to every overlay that has an upper layer.
    const QByteArray work = ",workdir=" + dir + "/home/work";
    PlaceAsTheRowSays("21 1 0:30 / / rw - " + root + " " + root + " rw\n"
                      "46 21 254:0 / " + dir + "/home rw - ext4 /dev/vda rw\n"
                      "47 21 7:3 / " + dir + "/ntfs rw - fuseblk /dev/loop3 rw\n"
                      "48 21 0:43 / " + dir + "/image rw - fuseblk /srv/disk.img rw\n"
                      "49 21 7:4 / " + dir + "/packed ro - squashfs /dev/loop4 ro\n"
                      "50 21 0:44 / " + dir + "/share rw - fuse.sshfs host: rw\n"
                      "51 21 0:45 / " + dir + "/layered rw - overlay overlay rw,lowerdir=" + dir + "/home/a:" + dir +
                      "/packed/b,upperdir=" + dir + "/home/up" + work + "\n"
                      "52 21 0:46 / " + dir + "/over-share rw - overlay overlay rw,lowerdir=" + dir +
                      "/home/a:" + dir + "/share/base,upperdir=" + dir + "/home/up" + work + "\n"
                      "53 21 0:47 / " + dir + "/over-over ro - overlay overlay ro,lowerdir=" + dir + "/over-share\n"
                      "54 21 0:48 / " + dir + "/colon rw - overlay overlay rw,lowerdir=" + dir +
                      "/home/x\\134:" + dir + "/share/y\\134\\054z,upperdir=" + dir + "/home/up" + work + "\n"
                      "55 21 0:49 / " + dir + "/upper-share rw - overlay overlay rw,lowerdir=" + dir +
                      "/home/a,upperdir=" + dir + "/share/up" + work + "\n"
                      "56 21 0:50 / " + dir + "/inside rw - overlay overlay rw,lowerdir=" + dir +
                      "/inside/lower,upperdir=" + dir + "/inside/up\n",
                      fixture);
  }

  // Why a folder cannot be moved away, asked of the system without moving
  // it; the mounts and flags are made for real (root only, skipped
  // otherwise).
  void whyAFolderCannotBeMovedAway_data() {
    // "made" names the folder, "inner" or "outer", and what is done to it: a read-only mount of
    // its own or the immutable flag, or nothing when it is empty.
    QTest::addColumn<QString>("made");  // what is made of "outer" or "outer/inner"
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("why");
    QTest::newRow("a plain folder") << "" << "outer/inner" << "";
    QTest::newRow("nothing there") << "" << "outer/missing" << "";
    // "/" is always a mount point.
    QTest::newRow("the root") << "" << "/" << "it is a mount point";
    QTest::newRow("a read-only mount of its own") << "inner mount" << "outer/inner" << "it is a mount point";
    QTest::newRow("in a read-only mount") << "outer mount" << "outer/inner"
                                          << "the file system that holds it is read-only";
    // A closing slash does not change the answer for the immutable folder.
    QTest::newRow("immutable") << "inner immutable" << "outer/inner/" << "it is immutable";
    QTest::newRow("in an immutable folder") << "outer immutable" << "outer/inner"
                                            << "the folder that holds it is immutable";
  }

  void whyAFolderCannotBeMovedAway() {
    QFETCH(QString, made);
    QFETCH(QString, asked);
    QFETCH(QString, why);
    tenvik::testing::FixtureFolder root;
    QVERIFY(QDir().mkpath(root.path() + "/outer/inner"));
    // Only a "made" that starts with "outer" acts on "outer"; everything else, the empty value
    // too, acts on "inner".
    const QString folder = root.path() + (made.startsWith("outer") ? "/outer" : "/outer/inner");
    const tenvik::testing::UnmovableAsMade unmovable(folder, made);
    // The mount or flag could not be made, most often because the test does not run as root, so
    // the row is skipped.
    if (!unmovable.why_not().isEmpty()) QSKIP(qPrintable(unmovable.why_not()));
    const QString path = asked == "/" ? asked : root.path() + "/" + asked;
    // An empty reason means nothing keeps the folder from being moved away.
    QCOMPARE(MoveAwayRefusal(QFile::encodeName(path)), why);
  }
};

TENVIK_PROGRAM_TEST_MAIN(FileUtilitiesTest)
#include "file_utilities_test.moc"
