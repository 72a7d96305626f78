#pragma once
// A file's path and what the file lists read about it. The folder, name,
// base name and extension are views into the path, so a listed file costs
// one path allocation; the type is a pointer into the process-wide type cache.
// Content and load hooks live in a side object made only when a file is loaded.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/reporter.h"
#include "platform/file_status.h"

namespace tenvik {

class ContentStream;

namespace platform {
struct FileType;
}

// Why the last load gave no content.
enum class LoadFailure : uint8_t {
  kNone,
  kNotFound,     // the file cannot be queried
  kNotRegular,   // a folder, FIFO, socket or device: never opened
  kTooLarge,     // 2^32 - 1 bytes or more
  kNotOpened,
  kNoMemory,     // no buffer for the content
  kNotRead,
  kChanged,      // ended before its listed size: it became shorter while read
  kInterrupted,  // the host asked to stop between blocks
};

// What Info reads of a file, as the file lists show it.
struct FileInfo {
  uint64_t size = 0;
  uint64_t creation_time = 0;
  uint64_t access_time = 0;
  uint64_t write_time = 0;
  uint32_t attributes = 0;
};

// The largest file a load takes: offsets into the content, and the NUL
// after it, are 32-bit.
inline constexpr uint64_t kLargestLoad = 0xFFFFFFFEull;

// What the last load met: why it gave no content, the system's error number
// of the failed call (0 when there was none), and the size the file was
// listed with as the load began (what a file too large or changed held).
struct LoadOutcome {
  LoadFailure failure = LoadFailure::kNone;
  int error = 0;
  uint64_t listed_size = 0;

  // The process ran out of file descriptors or memory: a failure of the
  // run, not of this file.
  bool RanOutOfResources() const;
};

// What a load of a path that names no file (empty, or cut by a NUL byte)
// meets: no file by that name, as the system says of an empty name.
inline constexpr LoadOutcome kNoFileNamed{LoadFailure::kNotFound, ENOENT, 0};

class FilePath {
 public:
  FilePath();
  explicit FilePath(std::string_view path);
  FilePath(FilePath&&) noexcept;
  FilePath& operator=(FilePath&&) noexcept;
  ~FilePath();

  // Forgets everything and keeps the path with runs of "/" made single.
  // 1; 0 for an empty or missing text (nothing changes then).
  int32_t SetPath(std::string_view text);
  int32_t SetPath(const char* text) { return text ? SetPath(std::string_view(text)) : 0; }
  int32_t SetPathN(const char* text, size_t length) {
    return text ? SetPath(std::string_view(text, length)) : 0;
  }

  const std::string& path() const { return path_; }
  const char* c_path() const { return path_.c_str(); }
  bool HasPath() const { return !path_.empty(); }
  // Everything before the last "/"; "/" for a file directly under the root;
  // empty when the path has no "/".
  std::string_view folder() const;
  // Everything after the last "/" (the whole path when there is none).
  std::string_view name() const;
  // The name up to its last "." (the whole name when it has none).
  std::string_view base_name() const;
  // Everything after the last "." of the whole path; empty when there is none.
  std::string_view extension() const;

  // 1 when the part is present, else 0.
  int32_t Folder() const { return folder().empty() ? 0 : 1; }
  int32_t Name() const { return name().empty() ? 0 : 1; }

  // Reads attributes, times and size; 1, or 0 when the file cannot be queried.
  int32_t Info();
  // Takes what Info would read, read elsewhere (a folder walk reads it
  // through the open folder).
  void SetInfo(const FileInfo& info);
  // Look up the icon and the type name (by name only, never opening the file).
  int32_t Icon();
  int32_t Type();
  // 1 when an entry exists / is a folder / is a regular file (links followed).
  int32_t Exists() const;
  int32_t IsFolder() const;
  int32_t IsFile() const;
  // 1 when the file's type is plain text, judged by its whole name.
  int32_t IsText() const;
  // 1 when the file is plain text by its name, or, when its name says
  // nothing (no glob of the MIME database matches it), when its first 4 KiB
  // pass the runs' plain-text check. Only then is the file opened. A name
  // that says what the file is wins over the content: a "README" holding
  // NUL bytes is text here, as its type column shows, and a run's
  // plain-text check still refuses it before anything is written.
  int32_t IsTextByNameOrContent() const;
  // Sets and answers the trash flag.
  int32_t IsInRecycleBin();
  // Creates every missing folder of the path's folder; 1 when all exist afterwards.
  int32_t CreateFolders() const;

  // Loads the whole file in blocks of 50,000 bytes, polling for interruption
  // after every full block. Answers the bytes loaded, 0 for an empty file,
  // -1 on failure or interruption (no content then; load_failure() says why).
  // When `stream` takes the file, its bytes go through the stream instead,
  // with the same reads, polls and answer, and no content is kept: Streamed()
  // until the next load.
  int64_t Load(ContentStream* stream = nullptr);
  // For a run that rewrites what it loads: from now on each load reads the
  // file's status past any cache (platform::StatToLoad), as the writer's
  // check before a rewrite does, so that the stamp and the check compare
  // alike. Other runs take the status as the file lists do: on a FUSE
  // mount, asking past its cache costs a request per file.
  void StampLoadsPastTheCache() { loads_past_cache_ = true; }
  // What Load reads of the file before it opens it: a caller that must know
  // the size first takes it, then loads with it, so the file's status is
  // read once.
  struct LoadStatus {
    bool found = false;
    int error = 0;  // the system's error number when not found
    platform::FileStatus status;
  };
  LoadStatus StatForLoad() const;
  // Load, with the status taken just before by StatForLoad.
  int64_t LoadWith(const LoadStatus& listed, ContentStream* stream = nullptr);
  bool Streamed() const;
  // What the last Load met (a failure of kNone after one that did not fail),
  // its failure, and the system's error number of the failed call.
  LoadOutcome load_outcome() const;
  LoadFailure load_failure() const { return load_outcome().failure; }
  int load_error() const { return load_outcome().error; }
  bool LoadRanOutOfResources() const { return load_outcome().RanOutOfResources(); }
  bool HasContent() const;
  // The loaded bytes; a NUL always follows them.
  std::string_view content() const;
  // Which file the content was read from and when it last changed before
  // the read; none without content. A writer refuses a file whose stamp
  // differs, so changes another program made meanwhile are never overwritten.
  std::optional<platform::FileStamp> load_stamp() const;
  // Forgets the content and frees its memory.
  void DropContent();
  // Position of the first byte below 0x20 other than TAB, LF and CR; -1 for
  // none. `byte`, when given, receives that byte.
  int64_t ControlCharacterPosition(uint8_t* byte = nullptr);

  // Hooks used while a file is loaded, and a poll through them.
  void SetInterruptHook(InterruptHook hook);
  void SetProgressHook(ProgressHook hook);
  int32_t PollWith(uint32_t threshold);
  // Loads count polls and progress on `counters`, not on every path's shared ones.
  void UseCounters(ThrottleCounters& counters);
  static ThrottleCounters& throttle_counters();

  uint64_t size() const { return size_; }
  uint64_t creation_time() const { return creation_time_; }
  uint64_t access_time() const { return access_time_; }
  uint64_t write_time() const { return write_time_; }
  uint32_t attributes() const { return attributes_; }
  // The type name, or null when it was not read or the type has none.
  const std::string* type_name() const;
  int32_t icon_index() const;
  bool trashed() const { return trashed_; }

 private:
  struct LoadState;
  LoadState& Loading();
  void ForgetInformation();
  // Forgets the content, keeping its buffer for the next load.
  void ForgetContent();

  // A buffer larger than this goes back before a load that needs a quarter of it.
  static constexpr size_t kKeptBuffer = size_t{1} << 20;
  static constexpr uint32_t kNoSlash = UINT32_MAX;
  std::string path_;
  uint32_t last_slash_ = kNoSlash;
  uint32_t attributes_ = 0;
  uint64_t size_ = 0;
  uint64_t creation_time_ = 0;
  uint64_t access_time_ = 0;
  uint64_t write_time_ = 0;
  const platform::FileType* type_ = nullptr;
  std::unique_ptr<LoadState> load_;
  bool loads_past_cache_ = false;
  bool type_read_ = false;
  bool icon_read_ = false;
  bool trashed_ = false;
};

}  // namespace tenvik
