#include "files/file_finder.h"

#include <fcntl.h>

#include <memory>

#include "files/file_item.h"
#include "files/folder_walk.h"
#include "files/list_file.h"
#include "platform/file_ops.h"

namespace tenvik {

namespace {

class ListSink : public FoundFileSink {
 public:
  explicit ListSink(ItemList& list) : list_(list) {}
  bool Found(std::string_view folder, std::string_view name) override {
    JoinPath(path_, folder, name);
    auto item = std::make_unique<FileItem>();
    item->SetPath(path_);
    list_.Append(std::move(item));
    return true;
  }

 private:
  ItemList& list_;
  std::string path_;
};

// Writes "folder/name" CR LF lines, buffered.
class OutputSink : public FoundFileSink {
 public:
  explicit OutputSink(int fd) : fd_(fd) {}
  bool Found(std::string_view folder, std::string_view name) override {
    JoinPath(path_, folder, name);
    buffer_.append(path_).append(kLineEnd);
    return buffer_.size() < kFlushAt || Flush();
  }
  bool Flush() {
    const bool written = platform::WriteAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
  }

 private:
  static constexpr size_t kFlushAt = 1 << 16;
  int fd_;
  std::string path_;
  std::string buffer_;
};

}  // namespace

int32_t FileFinder::Search(std::string_view spec) {
  Clear();
  bool first_output = true;
  for (const SearchSpecEntry& entry : ParseSearchSpec(spec)) {
    bool walked = false;
    if (output_file_.empty()) {
      ListSink sink(*this);
      walked = WalkSearchEntry(entry, *this, sink);
    } else {
      // Emptied for the first entry of a search; later entries append.
      const int flags = O_WRONLY | O_CREAT | (first_output ? O_TRUNC : O_APPEND);
      first_output = false;
      const int fd = platform::Ops().Open(output_file_.c_str(), flags, 0666);
      if (fd >= 0) {
        OutputSink sink(fd);
        walked = WalkSearchEntry(entry, *this, sink) && sink.Flush();
        walked = platform::Ops().Close(fd) == 0 && walked;
      }
    }
    if (!walked) {
      Clear();
      return -1;
    }
  }
  BuildIndex();
  return static_cast<int32_t>(Count());
}

int32_t FileFinder::ReadListFile(const char* name) {
  FilePath file;
  if (name == nullptr || file.SetPath(name) == 0) return kListFileUnreadable;
  file.SetInterruptHook(interrupt_hook());
  file.SetProgressHook(progress_hook());
  const int64_t loaded = file.Load();
  if (loaded < 0) return kListFileUnreadable;
  if (loaded == 0) return 0;
  const std::string_view content = file.content();
  if (content.find('\0') != std::string_view::npos) return kListFileBinary;
  const bool complete = ForEachLine(content, [&](std::string_view line) {
    auto item = std::make_unique<FileItem>();
    item->SetPath(line);  // an empty line leaves the item without a path
    Append(std::move(item));
    if (Poll() != 0) return false;
    Pulse();
    return true;
  });
  BuildIndex();
  return complete ? static_cast<int32_t>(Count()) : kListFileUnreadable;
}

}  // namespace tenvik
