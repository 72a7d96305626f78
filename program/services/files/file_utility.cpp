// What the system says about the current path, and the changes it allows.
#include "services/files/file_utility.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>
#include <cerrno>
#include <cstring>

#include "services/errors/class_trap.h"
#include "services/windows/twips.h"

namespace tenvik::program {

namespace {

// The fields asked of statx. The birth time may not come back, so its users check stx_mask before
// reading it.
constexpr unsigned kInfoMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
// The bits a change can ask for; the others describe the file and are
// left as they are.
constexpr int32_t kChangeableBits = kFileReadOnly | kFileHidden | kFileSystem | kFileArchive;
constexpr int kIconTwips = 495;

// AT_NO_AUTOMOUNT keeps a status query from mounting anything. With `follow` false, a link itself
// is described rather than its target.
bool Statx(const QByteArray& path, bool follow, struct statx& sx) {
  const int flags = AT_NO_AUTOMOUNT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
  return ::statx(AT_FDCWD, path.constData(), flags, kInfoMask, &sx) == 0;
}

QDateTime LocalTime(const struct statx_timestamp& t) {
  // Nanoseconds are dropped, so two times within the same second compare equal.
  return QDateTime::fromSecsSinceEpoch(t.tv_sec);  // local time, whole seconds
}

// A missing time becomes UTIME_OMIT, so utimensat leaves that stamp untouched. A given time is set
// to whole seconds, with nanoseconds zero.
struct timespec TimeSpec(const std::optional<QDateTime>& time) {
  struct timespec spec {};
  if (time) {
    spec.tv_sec = time->toSecsSinceEpoch();
  } else {
    spec.tv_nsec = UTIME_OMIT;
  }
  return spec;
}

// Reads or writes the file system's inode flags of an open file.
bool InodeFlags(int fd, unsigned long request, int& flags) {
  return ::ioctl(fd, request, &flags) == 0;
}

// The attribute bits of `path`, -1 when it cannot be queried.
int32_t AttributesOf(const QByteArray& path) {
  struct statx sx;
  // The first query does not follow links, which is how a link is recognised at all.
  if (!Statx(path, false, sx)) return -1;
  int32_t attributes = 0;
  if (S_ISLNK(sx.stx_mode)) {
    attributes |= kFileReparsePoint;
    // From here on, the target's mode decides the other bits. A link whose target is gone gives
    // -1, even though the link exists.
    if (!Statx(path, true, sx)) return -1;  // a dangling link
  }
  // Only the owner's write bit counts: a file writable by its group but not its owner reads as
  // read-only.
  if ((sx.stx_mode & S_IWUSR) == 0) attributes |= kFileReadOnly;
  const qsizetype slash = path.lastIndexOf('/');
  // With no slash, lastIndexOf gives -1 and the whole path is tested. A trailing slash ("/a/.b/")
  // leaves an empty last part, which is not hidden.
  if (path.mid(slash + 1).startsWith('.')) attributes |= kFileHidden;
  if (S_ISDIR(sx.stx_mode)) attributes |= kFileFolder;
  // A bit counts only where the file system says it reports it, through stx_attributes_mask, as
  // well as setting it.
  if (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_COMPRESSED) {
    attributes |= kFileCompressed;
  }
  if (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_ENCRYPTED) {
    attributes |= kFileEncrypted;
  }
  return attributes;
}

}  // namespace

bool IsInTrash(const QByteArray& path) {
  auto at_or_below = [&](const QByteArray& folder) {
    // A folder matches only at a name boundary: ".../Trash/files" is inside, ".../Trash2" is not.
    return !folder.isEmpty() && path.startsWith(folder) &&
           (path.size() == folder.size() || path[folder.size()] == '/');
  };
  const QString data_home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (!data_home.isEmpty() && at_or_below(QFile::encodeName(data_home) + "/Trash")) return true;
  const QByteArray uid = QByteArray::number(::getuid());
  // Any path part named ".Trash-<uid>" counts; for uid 1000 that is ".Trash-1000", at any depth.
  for (const QByteArray& part : path.split('/')) {
    if (part == ".Trash-" + uid) return true;
  }
  for (qsizetype at = path.indexOf("/.Trash/"); at >= 0; at = path.indexOf("/.Trash/", at + 1)) {
    // Eight is the length of "/.Trash/". For "/mnt/.Trash/1000/files/a", the rest is
    // "1000/files/a", which starts with "1000/".
    const QByteArray rest = path.mid(at + 8);
    if (rest == uid || rest.startsWith(uid + "/")) return true;
  }
  return false;
}

bool FileUtility::is_present(const QByteArray& path) {
  if (!Use(path)) return false;
  struct statx sx;
  // Links are not followed, so a link whose target is gone still counts as present.
  return Statx(m_fullname, false, sx);
}

bool FileUtility::is_trashed(const QByteArray& path) {
  if (!Use(path)) return false;
  return IsInTrash(uniform_separator());
}

bool FileUtility::is_directory(const QByteArray& path) {
  if (!Use(path)) return false;
  struct statx sx;
  return Statx(m_fullname, true, sx) && S_ISDIR(sx.stx_mode);
}

bool FileUtility::is_file(const QByteArray& path) {
  if (!Use(path)) return false;
  struct statx sx;
  // Anything that is not a folder counts as a file, pipes and devices included.
  return Statx(m_fullname, true, sx) && !S_ISDIR(sx.stx_mode);
}

bool FileUtility::get_path_info() {
  return TrappedOn(m_error, {"clsFile", "get_path_info"}, false, [&] {
    // Each element is joined onto the root and stat'ed with links followed. A missing element
    // keeps its earlier values, and the result is still true.
    if (elements_.front().name.isEmpty()) return false;
    QByteArray running = Root();
    if (running.isEmpty()) return false;
    for (PathElement& element : elements_) {
      running += element.name;
      struct statx sx;
      if (Statx(running, true, sx)) {
        element.is_present = true;
        element.created = LocalTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
        element.accessed = LocalTime(sx.stx_atime);
        element.modified = LocalTime(sx.stx_mtime);
        element.attributes = AttributesOf(running);
        element.is_directory = S_ISDIR(sx.stx_mode);
        element.is_file = !element.is_directory;
        element.size = element.is_directory ? 0 : static_cast<int64_t>(sx.stx_size);
      }
      // The separator is added after every name, so the next element is joined as a child.
      running += '/';
    }
    return true;
  });
}

bool FileUtility::create_path() {
  return TrappedOn(m_error, {"clsFile", "create_path"}, false, [&] {
    // Presence is refreshed first, so only the folders still missing are created, from the root
    // downward.
    get_path_info();
    if (elements_.front().name.isEmpty()) return false;
    QByteArray running = Root();
    if (running.isEmpty()) return false;
    for (PathElement& element : elements_) {
      running += element.name + '/';
      if (!element.is_present) {
        // Mode 0777 is reduced by the process umask. On failure the folders already made stay in
        // place, and the errno is reported and kept.
        if (::mkdir(running.constData(), 0777) != 0) {
          last_error_ = errno;
          ReportErrorOn(m_error, get_sys_error_message(last_error_), QString(),
                        QStringLiteral("clsFile"), QStringLiteral("create_path"), false);
          return false;
        }
        element.is_present = true;
      }
      // Lets the window handle events between folders during a deep creation.
      QCoreApplication::processEvents();
    }
    return true;
  });
}

QString FileUtility::get_sys_error_message(int error_code) {
  // An error code of 0 gives empty text. Line breaks are flattened so the message stays on one
  // line of a dialog.
  if (error_code == 0) return {};
  QString text = QString::fromLocal8Bit(std::strerror(error_code));
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

int32_t FileUtility::get_attributes(const QByteArray& path) {
  return TrappedOn(m_error, {"clsFile", "get_attributes"}, int32_t{-1}, [&]() -> int32_t {
    if (!Use(path)) return -1;
    m_attributes = AttributesOf(m_fullname);
    return m_attributes;
  });
}

bool FileUtility::set_attributes(int32_t attributes, const QByteArray& path, bool do_reset,
                                 bool do_raw) {
  return TrappedOn(m_error, {"clsFile", "set_attributes"}, false, [&] {
    const int32_t current = get_attributes(path);
    if (current == -1) return false;
    // do_raw sets exactly `attributes`, do_reset clears them, and otherwise they are added. For
    // example, ReadOnly|Hidden with Hidden reset leaves ReadOnly.
    const int32_t wanted = do_raw ? attributes : do_reset ? (current & ~attributes)
                                                          : (current | attributes);
    // Only the read-only bit is changed on disk, through chmod; the other bits are only checked
    // below.
    if ((wanted ^ current) & kFileReadOnly) {
      struct stat st;
      if (::stat(m_fullname.constData(), &st) != 0) return false;
      // Masking with 07777 keeps the permission bits together with setuid, setgid and sticky.
      mode_t mode = st.st_mode & 07777;
      // Read-only: nobody may write; writable again: its owner may.
      mode = (wanted & kFileReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
      if (::chmod(m_fullname.constData(), mode) != 0) {
        last_error_ = errno;
        return false;
      }
    }
    // A bit this system cannot change (hidden is the name, archive and
    // system have no meaning here) reads back unchanged: a failure.
    const int32_t now = get_attributes();
    // The read-back covers the changeable bits only. Wanting Hidden on a name without a leading
    // dot fails, and so does wanting Archive or System, which AttributesOf never sets.
    if ((now & kChangeableBits) != (wanted & kChangeableBits)) return false;
    // Bits outside the changeable set, such as the folder bit, are stored as asked.
    m_attributes = wanted;
    return true;
  });
}

int64_t FileUtility::get_size(const QByteArray& path) {
  return TrappedOn(m_error, {"clsFile", "get_size"}, int64_t{-1}, [&]() -> int64_t {
    if (!Use(path)) return -1;
    struct statx sx;
    if (!Statx(m_fullname, true, sx)) return -1;
    // A folder's size is given as 0; -1 means it could not be queried.
    return S_ISDIR(sx.stx_mode) ? 0 : static_cast<int64_t>(sx.stx_size);
  });
}

bool FileUtility::get_time(const QByteArray& path, std::optional<QDateTime>* created,
                           std::optional<QDateTime>* accessed, std::optional<QDateTime>* modified) {
  return TrappedOn(m_error, {"clsFile", "get_time"}, false, [&] {
    if (!Use(path)) return false;
    struct statx sx;
    // When the query fails, the times kept from an earlier call are handed out and the result is
    // still true.
    if (Statx(m_fullname, true, sx)) {
      // Where the file system keeps no birth time, the write time stands in.
      m_created = LocalTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime);
      m_accessed = LocalTime(sx.stx_atime);
      m_modified = LocalTime(sx.stx_mtime);
    }
    if (created != nullptr) *created = m_created;
    if (accessed != nullptr) *accessed = m_accessed;
    if (modified != nullptr) *modified = m_modified;
    return true;
  });
}

bool FileUtility::set_time(const QByteArray& path, const std::optional<QDateTime>& created,
                           const std::optional<QDateTime>& accessed,
                           const std::optional<QDateTime>& modified) {
  return TrappedOn(m_error, {"clsFile", "set_time"}, false, [&] {
    if (!Use(path)) return false;
    if (created) {
      // Any request with a birth time fails whole, even if access or write times were also given.
      last_error_ = EOPNOTSUPP;  // no system call sets a birth time
      return false;
    }
    // With neither time given, the call fails without touching last_error_.
    if (!accessed && !modified) return false;
    // utimensat takes the access time first, then the write time. Flags 0 follow links, so a
    // link's target is changed.
    const struct timespec times[2] = {TimeSpec(accessed), TimeSpec(modified)};
    if (::utimensat(AT_FDCWD, m_fullname.constData(), times, 0) != 0) {
      last_error_ = errno;
      return false;
    }
    return true;
  });
}

bool FileUtility::set_compression(const QByteArray& path, bool compress) {
  return TrappedOn(m_error, {"clsFile", "set_compression"}, false, [&] {
    if (!Use(path)) return false;
    // The non-blocking open keeps a named pipe from holding the window. Folders are refused once
    // fstat has seen them.
    const int fd = ::open(m_fullname.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      last_error_ = errno;
      return false;
    }
    bool changed = false;
    struct stat st;
    int flags = 0;
    if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && InodeFlags(fd, FS_IOC_GETFLAGS, flags)) {
      flags = compress ? (flags | FS_COMPR_FL) : (flags & ~FS_COMPR_FL);
      int read_back = 0;
      // The flags are read back, so a file system that accepts FS_COMPR_FL without keeping it
      // still counts as a failure.
      changed = InodeFlags(fd, FS_IOC_SETFLAGS, flags) && InodeFlags(fd, FS_IOC_GETFLAGS, read_back) &&
                ((read_back & FS_COMPR_FL) != 0) == compress;
    }
    // When errno is 0, EOPNOTSUPP is stored, so a failure never leaves the code at 0.
    if (!changed) last_error_ = errno != 0 ? errno : EOPNOTSUPP;
    ::close(fd);
    return changed;
  });
}

bool FileUtility::set_encryption(const QByteArray& path, bool /*encrypt*/) {
  Use(path);
  // Always fails; the path is still taken as the current one.
  last_error_ = EOPNOTSUPP;  // fscrypt encrypts empty folders, never an existing file
  return false;
}

bool FileUtility::get_icon(QLabel* icon, const QByteArray& path, bool small) {
  return TrappedOn(m_error, {"clsFile", "get_icon"}, false, [&] {
    if (icon == nullptr || !Use(path)) return false;
    const bool folder = is_directory();
    QIcon drawn;
    if (folder) {
      drawn = QIcon::fromTheme(QStringLiteral("folder"));
    } else {
      // The MIME type is matched by file name only, so no file content is read. The generic icon
      // is the fallback when the theme lacks the specific one.
      const QMimeType type = QMimeDatabase().mimeTypeForFile(QFile::decodeName(m_fullname),
                                                           QMimeDatabase::MatchExtension);
      drawn = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (drawn.isNull()) {
      // The style's standard icon is the last fallback, for when the theme has neither.
      drawn = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    const int pixels = small ? 16 : 32;
    const QPixmap picture = drawn.pixmap(pixels, pixels);
    if (picture.isNull()) return false;
    icon->clear();
    icon->setPixmap(picture);
    // The label is sized to 495 twips, about a third of an inch: 33 pixels at 96 dots per inch,
    // given 1440 twips to an inch.
    const int side = TwipsToPixels(kIconTwips, ScreenOf(icon));
    icon->resize(side, side);
    return true;
  });
}

QString FileUtility::get_type(const QByteArray& path) {
  return TrappedOn(m_error, {"clsFile", "get_type"}, QString(), [&] {
    if (!Use(path)) return QString();
    const QMimeDatabase database;
    const QMimeType type = is_directory()
                               ? database.mimeTypeForName(QStringLiteral("inode/directory"))
                               : database.mimeTypeForFile(QFile::decodeName(m_fullname),
                                                          QMimeDatabase::MatchExtension);
    // The MIME comment is lower-cased, for example "plain text document".
    return type.comment().trimmed().toLower();
  });
}

QByteArray FileUtility::get_short_name(const QByteArray& path) {
  if (!Use(path)) return {};
  // Returns the name with its extension; no shortened form is built.
  return get_filename_with_extension();
}

}  // namespace tenvik::program
