#pragma once
// The one way the engine writes a whole file of its own: a saved list, a
// selection, a report or result file, the paths FindFiles found.
//
// The new content goes to a hidden file beside the target, named as the
// writers name their own files (own_names.h); every write and
// the close are checked, and only a complete file is renamed over the target
// (which keeps its permission bits and extended attributes; a symbolic link
// is followed and stays), and the folder is flushed so the new file stays.
// A failed or abandoned save removes the hidden file: the previous file stays
// whole. Hidden files another process left when it crashed go first. A target that is no regular
// file (a FIFO, a device) cannot be replaced: it is written directly, and a FIFO without a reader
// is refused at once instead of blocking.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "writers/output_sink.h"

namespace tenvik::writers {

class OutputFile {
 public:
  OutputFile() = default;
  // A file that was not closed is abandoned.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts a new file for `path`; false (errno set, nothing made) when it
  // cannot be created: a missing folder, a folder as target, an existing
  // target the process may not write, a FIFO without a reader, an extended
  // attribute of the target that cannot be carried over, a path the system
  // cannot resolve (a loop of links, too long); or one of the engine's own
  // files (engine_files.h, errno EPERM). Each such failure leaves one record
  // naming `routine`: the engine file's refusal, or "<not_opened>: <path>:
  // <reason>" (context "Opening target file"). An empty path names no file:
  // false without a record.
  static constexpr std::string_view kOutputNotOpened = "The output file could not be opened";
  bool Create(const std::string& path, const char* routine,
              std::string_view not_opened = kOutputNotOpened);
  bool is_open() const { return fd_ >= 0; }
  // As named by the caller.
  const std::string& path() const { return path_; }

  void Append(std::string_view bytes);
  void AppendNumber(int64_t value);
  void AppendLineEnd() { Append("\r\n"); }
  // True once a write failed: closing will fail, so a writer may stop early.
  bool failed() const { return sink_ && sink_->failed(); }

  // Tells the file that `path` is about to be read; when that is the target
  // itself, the target will be left as it is.
  void NoteSearched(const std::string& path);
  // True when `path` names the existing target.
  bool Targets(const std::string& path) const;
  bool target_searched() const { return target_searched_; }

  // Writes out, then puts the file in place of the target. An empty string
  // on success, else the reason; the target is then left as it was.
  std::string Close();
  // Drops the new content; the target is left as it was.
  void Abandon();

 private:
  bool Open(const std::string& path);
  bool CreateBeside(const std::optional<platform::FileStatus>& existing);
  // `original`: the existing target open, or -1 when there is none.
  bool MakeTemporary(const std::optional<platform::FileStatus>& existing, int original);
  bool OpenDirect();
  void Reset();

  std::string path_;    // as named by the caller
  std::string target_;  // the file replaced: a symbolic link's target
  std::string temp_;    // the hidden file, empty when writing directly
  int fd_ = -1;
  std::optional<OutputSink> sink_;
  std::optional<platform::FileIdentity> target_id_;
  bool target_searched_ = false;
};

}  // namespace tenvik::writers
