#pragma once
// Where a run takes its files from: the selected entries of the scan list,
// or the lines of a list file.
#include <string>

#include "platform/paths.h"
#include "lists/item_list.h"

namespace tenvik {
class FilePath;
}

namespace tenvik::drivers {

class ListFileReader;

struct FileToRun {
  std::string path;     // the full path (a relative list-file line made absolute)
  std::string subject;  // what status texts name: the file name, or the list file's path
  size_t position = 0;  // the scan list's entry, or the list file's path counted from 0
};

class FileSource {
 public:
  // The scan list's selected entries; polls and progress go through the list.
  explicit FileSource(ItemList& scan_list) : scan_(&scan_list) {}
  // A list file's lines; every second poll asks the host, through the run's file.
  FileSource(ListFileReader& reader, FilePath& poller) : reader_(&reader), poller_(&poller) {}

  // kFailed: no entry at a scan-list position, or a list file that could not be read.
  enum class Step { kFile, kEnd, kInterrupted, kFailed };
  Step Next(FileToRun& file);

 private:
  ItemList* scan_ = nullptr;
  size_t next_ = 0;
  ListFileReader* reader_ = nullptr;
  FilePath* poller_ = nullptr;
  platform::RelativeBase base_;
  std::string line_;
  size_t listed_ = 0;  // the list file's paths read
};

}  // namespace tenvik::drivers
