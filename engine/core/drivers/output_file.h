#pragma once
// A report or result file of a run. The text is gathered in memory and
// written to a hidden file beside the target, which replaces the target only
// when the run closes it: the previous file stays whole until then, and a
// target that the run itself searched is never overwritten.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tenvik::drivers {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts a new file for `path`; false (and nothing made) when it cannot be created.
  bool Create(std::string path);
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  void Append(std::string_view bytes);
  void AppendNumber(int64_t value);
  void AppendLineEnd() { Append("\r\n"); }

  // Tells the file that the run is about to read `path`; when that is the
  // target itself, the target will be left as it is.
  void NoteSearched(const std::string& path);
  // True when `path` names the existing target.
  bool Targets(const std::string& path) const;
  bool target_searched() const { return target_searched_; }

  // Writes out, then puts the file in place of the target. An empty string
  // on success, else the reason; the target is then left as it was.
  std::string Close();

 private:
  bool Flush();
  void Discard();

  std::string path_;         // as named by the caller
  std::string target_path_;  // the file replaced: a symbolic link's target
  std::string temp_path_;
  std::string buffer_;
  int fd_ = -1;
  int write_error_ = 0;
  bool target_exists_ = false;
  bool target_searched_ = false;
  dev_t target_device_ = 0;
  ino_t target_inode_ = 0;
};

// The device and inode of an existing file, through the file-operations layer.
bool FileIdentity(const std::string& path, dev_t& device, ino_t& inode);

}  // namespace tenvik::drivers
