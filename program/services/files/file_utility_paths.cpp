// The parts of a path, without asking the file system.
#include "services/files/file_utility.h"

namespace tenvik::program {

namespace {

// The only separator this code knows; `has_invalid_char` and every part-splitting step rely on it.
constexpr char kSeparator = '/';

// Answers the text after the last '/', and empty when the text has no '/' at all, so a bare
// "notes.txt" has no name here.
QByteArray NameOf(const QByteArray& uniform) {
  const qsizetype slash = uniform.lastIndexOf(kSeparator);
  return slash < 0 ? QByteArray() : uniform.mid(slash + 1);
}

}  // namespace

// Every public method goes through this first. A non-empty `path` replaces the current one and
// clears the cached parts, times and attributes. An empty `path` keeps the current one. The result
// says whether there is a current path to work on.
bool FileUtility::Use(const QByteArray& path) {
  if (!path.isEmpty()) {
    m_fullname = path;
    reset_properties();
  }
  return !m_fullname.isEmpty();
}

// Leaves `elements_` and `last_error_` alone. `m_attributes` goes back to -1, which stands for
// "not read yet".
void FileUtility::reset_properties() {
  m_drive.clear();
  m_server.clear();
  m_share_point.clear();
  m_filename.clear();
  m_filename_no_ext.clear();
  m_extension.clear();
  m_created.reset();
  m_accessed.reset();
  m_modified.reset();
  m_attributes = -1;
}

bool FileUtility::has_invalid_char(const QByteArray& item) {
  // A name holds neither the separator nor a NUL.
  return item.contains(kSeparator) || item.contains('\0');
}

// Collapses each run of separators into one: "//a///b/" becomes "/a/b/", and a trailing separator
// is kept. Later methods call it with no argument so that it works on the path `Use` has just made
// current.
QByteArray FileUtility::uniform_separator(const QByteArray& path) {
  if (!Use(path)) return {};
  QByteArray uniform;
  uniform.reserve(m_fullname.size());
  for (const char c : m_fullname) {
    if (c == kSeparator && uniform.endsWith(kSeparator)) continue;
    uniform += c;
  }
  return uniform;
}

bool FileUtility::is_unc(const QByteArray& path) {
  Use(path);
  return false;  // no network paths here: shares are mounted folders
}

QByteArray FileUtility::get_drive_name(const QByteArray& path) {
  if (!Use(path)) return {};
  return m_fullname.startsWith(kSeparator) ? QByteArray(1, kSeparator) : QByteArray();
}

QByteArray FileUtility::get_extension(const QByteArray& path) {
  if (!Use(path)) return {};
  // The last dot of the name, never one of a folder's name.
  const QByteArray uniform = uniform_separator();
  const QByteArray name = uniform.mid(uniform.lastIndexOf(kSeparator) + 1);
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? QByteArray() : name.mid(dot + 1);
}

QByteArray FileUtility::get_filename_with_extension(const QByteArray& path) {
  if (!Use(path)) return {};
  return NameOf(uniform_separator());
}

QByteArray FileUtility::get_filename_without_extension(const QByteArray& path) {
  if (!Use(path)) return {};
  const QByteArray name = get_filename_with_extension();
  // This takes the first dot, unlike `get_extension`: "archive.tar.gz" gives "archive" and
  // ".profile" gives an empty name. The two parts therefore do not always rebuild the full name.
  const qsizetype dot = name.indexOf('.');
  return dot < 0 ? name : name.left(dot);
}

// "/a/b/c.txt" gives "/a/b", "/c.txt" gives "/", and "c.txt", which has no separator, gives empty.
QByteArray FileUtility::get_directory(const QByteArray& path) {
  if (!Use(path)) return {};
  const QByteArray uniform = uniform_separator();
  const qsizetype slash = uniform.lastIndexOf(kSeparator);
  if (slash < 0) return {};
  // A file directly under the root has the folder "/".
  return slash == 0 ? QByteArray(1, kSeparator) : uniform.left(slash);
}

QByteArray FileUtility::get_server(const QByteArray& path) {
  Use(path);
  return {};
}

QByteArray FileUtility::get_share_point(const QByteArray& path) {
  Use(path);
  return {};
}

bool FileUtility::get_path_elements(const QByteArray& path) {
  // Resetting first means a failure leaves exactly one blank element, the same state an empty
  // `elements_` would otherwise need special care for.
  elements_.assign(1, PathElement{});
  if (!Use(path)) return false;
  const QByteArray uniform = uniform_separator();
  const qsizetype last = uniform.lastIndexOf(kSeparator);
  if (last < 0) return false;
  const qsizetype first = uniform.startsWith(kSeparator) ? 1 : 0;
  // With no folder between the root and the name ("/c.txt": last 0, first 1), the single blank
  // element stays. For "/a/b/c.txt" (first 1, last 4) the span "a/b" gives the elements a and b.
  // Their kind, size and times stay at their defaults, because nothing is asked of the file
  // system.
  if (last <= first) return true;
  elements_.clear();
  for (const QByteArray& name : uniform.mid(first, last - first).split(kSeparator)) {
    PathElement element;
    element.name = name;
    elements_.push_back(element);
  }
  return true;
}

bool FileUtility::parse(const QByteArray& path) {
  // Unlike `reset_properties`, this clears only the path parts and not the times or attributes, so
  // a call with an empty path keeps what was read about the current file.
  const bool has_path = Use(path);
  m_drive.clear();
  m_server.clear();
  m_share_point.clear();
  m_filename.clear();
  m_filename_no_ext.clear();
  m_extension.clear();
  elements_.assign(1, PathElement{});
  if (!has_path) return false;
  m_drive = get_drive_name();
  get_path_elements();
  // A blank first element means there are no folders, so there is nothing to check. A failing
  // check returns false with `m_drive` set but the name fields empty.
  if (!elements_.front().name.isEmpty()) {
    for (const PathElement& element : elements_) {
      if (has_invalid_char(element.name)) return false;
    }
  }
  m_filename = get_filename_with_extension();
  m_filename_no_ext = get_filename_without_extension();
  m_extension = get_extension();
  return true;
}

QByteArray FileUtility::Root() const { return m_drive; }

}  // namespace tenvik::program
