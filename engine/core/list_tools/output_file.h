#pragma once
// A file written from scratch (created or emptied) through the file-operations
// layer, buffered, with every write and the close checked.
#include <string>
#include <string_view>

namespace tenvik {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False when the file cannot be created or emptied.
  bool Open(const char* path);
  void Append(std::string_view bytes);
  // Writes what is buffered and closes; false when any write or the close failed.
  bool Close();

 private:
  void Flush();

  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;
};

}  // namespace tenvik
