#include "files/file_finder.h"

#include <memory>

#include "platform/paths.h"
#include "files/file_item.h"
#include "files/folder_walk.h"
#include "text/records.h"
#include "writers/output_file.h"

namespace tenvik {

namespace {

// Collects the files found; the list takes them when the whole search is done.
class ListSink : public FoundFileSink {
 public:
  explicit ListSink(std::vector<std::unique_ptr<FileItem>>& found) : found_(found) {}
  bool Found(FoundFile& file) override {
    if (!file.item) {
      platform::JoinPath(path_, file.folder, file.name);
      file.item = FileItem::Listed(path_, file.info, file.info_failed);
    }
    found_.push_back(std::move(file.item));
    return true;
  }

 private:
  std::vector<std::unique_ptr<FileItem>>& found_;
  std::string path_;
};

// Writes "folder/name" CR LF lines; a failed write stops the walk. A path
// that cannot stand on one line is set aside instead.
class PathFileSink : public FoundFileSink {
 public:
  PathFileSink(writers::OutputFile& file, std::vector<std::string>& unwritten)
      : file_(file), unwritten_(unwritten) {}
  bool Found(FoundFile& file) override {
    platform::JoinPath(path_, file.folder, file.name);
    if (!FitsOnOneLine(path_)) {
      unwritten_.push_back(path_);
      return true;
    }
    file_.Append(path_);
    file_.Append(kLineEnd);
    return !file_.failed();
  }

 private:
  writers::OutputFile& file_;
  std::vector<std::string>& unwritten_;
  std::string path_;
};

}  // namespace

int32_t FileFinder::Search(std::string_view spec, bool reads_info) {
  unwritten_paths_.clear();
  left_out_.clear();
  // Read once for the whole search: every entry's walk asks each file
  // system that may not answer at most once.
  platform::MountAnswers answers;
  // The list keeps its items while the host is called during the walk, and
  // takes the new ones in one go at the end.
  std::vector<std::unique_ptr<FileItem>> found;
  // Every entry of one search adds to the same new file, which replaces the
  // previous one only when all were written; a failure leaves it whole.
  writers::OutputFile output;
  for (const SearchSpecEntry& entry : ParseSearchSpec(spec)) {
    bool walked = false;
    if (output_file_.empty()) {
      ListSink sink(found);
      walked = WalkSearchEntry(entry, *this, sink, WalkReads{reads_info, true}, &answers);
    } else if (output.is_open() || output.Create(output_file_, "FindFiles")) {
      PathFileSink sink(output, unwritten_paths_);
      walked = WalkSearchEntry(entry, *this, sink, {}, &answers);
    }
    if (!walked) {
      Clear();
      return -1;
    }
  }
  left_out_ = answers.Met();
  if (output.is_open() && !output.Close().empty()) {
    Clear();
    return -1;
  }
  ReplaceItems(std::move(found));
  return static_cast<int32_t>(Count());
}

int32_t FileFinder::ReadListFile(const char* name) {
  read_error_ = 0;
  FilePath file;
  if (name == nullptr || file.SetPath(name) == 0) {
    Clear();
    return kListFileUnreadable;
  }
  file.SetInterruptHook(interrupt_hook());
  file.SetProgressHook(progress_hook());
  const int64_t loaded = file.Load();
  if (loaded <= 0) {
    Clear();
    if (loaded == 0) return 0;
    switch (file.load_failure()) {
      case LoadFailure::kInterrupted: return kListFileInterrupted;
      case LoadFailure::kTooLarge: return kListFileTooLarge;
      default:
        read_error_ = file.load_error();
        return kListFileUnreadable;
    }
  }
  const std::string_view content = file.content();
  if (content.find('\0') != std::string_view::npos) {
    Clear();
    return kListFileBinary;
  }
  // The list keeps its items while the host is called, and takes the read
  // ones in one go: also those read before an interruption.
  std::vector<std::unique_ptr<FileItem>> read;
  platform::RelativeBase base;
  const bool complete = ForEachLine(content, [&](std::string_view line) {
    auto item = std::make_unique<FileItem>();
    item->SetPath(base.Absolute(line));  // an empty line leaves the item without a path
    read.push_back(std::move(item));
    if (Poll() != 0) return false;
    Pulse();
    return true;
  });
  ReplaceItems(std::move(read));
  return complete ? static_cast<int32_t>(Count()) : kListFileInterrupted;
}

}  // namespace tenvik
