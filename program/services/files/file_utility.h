#pragma once
// One path at a time: its parts (root, folders, name, extension) and what
// the system says about the file or folder behind it (presence, kind,
// attributes, 64-bit size, times, icon, type name), and the changes the
// file properties window makes (attributes, times, compression).
//
// On this system the separator is "/", the root "/" stands for the drive,
// and there are no servers, shares or short names. Attributes follow the
// file lists: read-only = no owner write bit, hidden = a name starting
// with ".", a symbolic link is a reparse point, compressed and encrypted
// come from the statx attribute bits; archive and system stay clear.
//
// The current path rule: an operation given a non-empty path makes it the
// current one (and forgets what was learned about the previous one); given
// an empty path it works on the current one; with no current path it
// answers its default. Paths are bytes, as the engine gives them.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;

namespace tenvik::program {

class ErrorObject;

// Attribute bits, numbered as the file lists show them.
enum FileAttributeBit : int32_t {
  kFileReadOnly = 0x1,
  kFileHidden = 0x2,
  kFileSystem = 0x4,
  kFileFolder = 0x10,
  kFileArchive = 0x20,
  kFileReparsePoint = 0x400,
  kFileCompressed = 0x800,
  kFileEncrypted = 0x4000,
};

// One folder between the root and the name of a path.
struct PathElement {
  QByteArray name;
  bool is_directory = false;
  bool is_file = false;
  bool is_present = false;
  int64_t size = 0;
  int32_t attributes = 0;
  std::optional<QDateTime> created, accessed, modified;
};

class FileUtility {
 public:
  // Receives the object's failure reports; unset, failures leave no trace.
  ErrorObject* m_error = nullptr;
  QByteArray m_fullname;
  QByteArray m_drive;        // "/" for an absolute path
  QByteArray m_server;       // always empty here
  QByteArray m_share_point;  // always empty here
  QByteArray m_filename;
  QByteArray m_filename_no_ext;
  QByteArray m_extension;
  // Local times; empty (Null) until read.
  std::optional<QDateTime> m_created, m_accessed, m_modified;
  int32_t m_attributes = -1;

  // Parts of a path (no file system access).
  static bool has_invalid_char(const QByteArray& item);
  QByteArray uniform_separator(const QByteArray& path = {});
  bool is_unc(const QByteArray& path = {});
  QByteArray get_drive_name(const QByteArray& path = {});
  QByteArray get_extension(const QByteArray& path = {});
  QByteArray get_filename_with_extension(const QByteArray& path = {});
  QByteArray get_filename_without_extension(const QByteArray& path = {});
  QByteArray get_directory(const QByteArray& path = {});
  QByteArray get_server(const QByteArray& path = {});
  QByteArray get_share_point(const QByteArray& path = {});
  bool get_path_elements(const QByteArray& path = {});
  bool parse(const QByteArray& path = {});
  const std::vector<PathElement>& elements() const { return elements_; }

  // What the system says.
  bool is_present(const QByteArray& path = {});
  bool is_trashed(const QByteArray& path = {});
  bool is_directory(const QByteArray& path = {});
  bool is_file(const QByteArray& path = {});
  bool get_path_info();
  bool create_path();
  static QString get_sys_error_message(int error_code);
  int32_t get_attributes(const QByteArray& path = {});
  bool set_attributes(int32_t attributes, const QByteArray& path = {}, bool do_reset = false,
                      bool do_raw = false);
  // The size in bytes (64-bit: files of 2 GiB and more too); -1 when the
  // file cannot be queried, 0 for a folder.
  int64_t get_size(const QByteArray& path = {});
  bool get_time(const QByteArray& path = {}, std::optional<QDateTime>* created = nullptr,
                std::optional<QDateTime>* accessed = nullptr,
                std::optional<QDateTime>* modified = nullptr);
  // Sets the times given (seconds); the creation time cannot be set here,
  // so asking for it answers false and changes nothing.
  bool set_time(const QByteArray& path, const std::optional<QDateTime>& created,
                const std::optional<QDateTime>& accessed,
                const std::optional<QDateTime>& modified);
  // The file system's compression flag where it has one; false for a
  // folder, and when the flag reads back unchanged.
  bool set_compression(const QByteArray& path, bool compress);
  // Existing files cannot be encrypted or decrypted here: always false,
  // with last_error() giving the system's reason.
  bool set_encryption(const QByteArray& path, bool encrypt);
  // Draws the type's icon from the icon theme (16 or 32 pixels) into
  // `icon`, sized 495 twips.
  bool get_icon(QLabel* icon, const QByteArray& path = {}, bool small = true);
  // The type's description in lower case ("plain text document").
  QString get_type(const QByteArray& path = {});
  // No short names here: the name itself.
  QByteArray get_short_name(const QByteArray& path = {});

  // The system's error number of the last refused change.
  int last_error() const { return last_error_; }

 private:
  // The current path rule; false when there is no current path.
  bool Use(const QByteArray& path);
  void reset_properties();
  QByteArray Root() const;

  std::vector<PathElement> elements_{PathElement{}};
  int last_error_ = 0;
};

// True when the absolute path lies in the freedesktop Trash (the home
// trash, a volume's .Trash/$uid or .Trash-$uid).
bool IsInTrash(const QByteArray& path);

}  // namespace tenvik::program
