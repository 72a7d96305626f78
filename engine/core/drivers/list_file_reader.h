#pragma once
// Reads the paths of a list file one line at a time. A line is at most 4095
// bytes (a longer one is read as several lines); it ends at LF, and a CR
// before that LF belongs to the line end. Empty lines name no file and are
// passed over.
#include <string>

namespace tenvik::drivers {

class ListFileReader {
 public:
  static constexpr size_t kMaxLine = 4095;

  ListFileReader() = default;
  ~ListFileReader();
  ListFileReader(const ListFileReader&) = delete;
  ListFileReader& operator=(const ListFileReader&) = delete;

  // False for a missing or empty name, a file that cannot be opened, and
  // anything but a regular file (a FIFO, a device, a folder), which is
  // never opened.
  bool Open(const char* name);
  bool is_open() const { return fd_ >= 0; }
  // The next path; false at the end of the file or on a read error.
  bool Next(std::string& path);
  bool failed() const { return failed_; }
  void Close();

 private:
  bool Fill();

  int fd_ = -1;
  std::string buffer_;
  size_t start_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace tenvik::drivers
