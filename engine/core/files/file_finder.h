#pragma once
// A file list that walks folders for a search text (SearchSpec), or writes the
// paths it finds to an output file instead of keeping them, and that reads
// list files of paths.
#include <string>
#include <string_view>
#include <vector>

#include "lists/item_list.h"
#include "platform/mount_answers.h"

namespace tenvik {

class FileFinder : public ItemList {
 public:
  FileFinder() : ItemList(ItemKind::File) {}

  // Walks every entry of `spec` in order, then replaces the list's items by
  // the files found (the list keeps its old items while the host is called
  // during the walk). Answers the number of items (0 in output-file mode),
  // or -1 when a walk was interrupted or the output file failed (the list
  // is then emptied). In output-file mode all entries go into one new file,
  // which replaces the previous one only when the whole search was written.
  // With `reads_info`, each listed file's information (what Info reads) is
  // read as it is found, through its open folder; a file that cannot be
  // queried is flagged -1.
  int32_t Search(std::string_view spec, bool reads_info = false);

  // An empty name keeps found files in the list.
  void SetOutputFile(std::string_view name) { output_file_.assign(name); }
  const std::string& output_file() const { return output_file_; }
  // The paths the last search found but left out of the output file: a path
  // holding CR or LF would break its line.
  const std::vector<std::string>& unwritten_paths() const { return unwritten_paths_; }
  // The file systems the last search left alone, as they did not answer
  // (platform/mount_answers.h): a folder on one was not listed, a folder
  // where one is mounted not entered, a link to one not followed.
  const std::vector<platform::LeftOut>& left_out() const { return left_out_; }

  enum ListFileResult : int32_t {
    kListFileUnreadable = -1,
    kListFileBinary = -2,
    kListFileInterrupted = -3,
    kListFileTooLarge = -4,
  };
  // Replaces the list's items, in one go at the end, by one item per line
  // of a list file, a relative line made absolute. Answers the number of
  // items, 0 for an empty file, kListFileInterrupted when the host stopped
  // the reading (the lines read before stay; a stop while the file is still
  // loading leaves the list empty), kListFileTooLarge for a file
  // of 2^32 - 1 bytes or more, kListFileBinary when it holds a NUL byte (it
  // is no list of paths), kListFileUnreadable when it cannot be loaded
  // otherwise (read_error() then holds the system's error number). A file
  // that gives no items leaves the list empty.
  int32_t ReadListFile(const char* name);
  int read_error() const { return read_error_; }

 private:
  std::string output_file_;
  std::vector<std::string> unwritten_paths_;
  std::vector<platform::LeftOut> left_out_;
  int read_error_ = 0;
};

}  // namespace tenvik
