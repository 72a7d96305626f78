/*
 * Acts as another program on a file through plain system calls, and reads the engine's log to
 * check where it kept a file's contents. The four writers open the file in their own way and hand
 * the descriptor to WriteAll, which always closes it and succeeds only when every byte went in and
 * the close worked. NamedAfter pulls one path out of the log, and BothContentsKept compares the
 * files at the two named paths with the expected bytes.
 */
#include "support/in_place_rewrites.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace tenvik::testing {

namespace {

// Takes ownership of `fd`; a negative `at` writes at the current offset, which with O_APPEND is
// the end.
bool WriteAll(int fd, std::string_view bytes, off_t at = -1) {
  const ssize_t size = static_cast<ssize_t>(bytes.size());
  const bool wrote = fd >= 0 && (at < 0 ? ::write(fd, bytes.data(), bytes.size())
                                        : ::pwrite(fd, bytes.data(), bytes.size(), at)) == size;
  // The close is attempted even after a short write or a failed open, and either failure makes the
  // result false.
  return ::close(fd) == 0 && wrote;
}

}  // namespace

std::string Lines(const char* word) {
  std::string lines;
  // E.g. word "ours" makes "line ours\n", 10 bytes × 20,000 = 200,000 bytes, just over three 64
  // KiB blocks.
  for (int n = 0; n < kLines; ++n) lines += std::string("line ") + word + "\n";
  return lines;
}

bool AppendTo(const std::string& path, std::string_view bytes) {
  // No O_CREAT: the file must already exist.
  return WriteAll(::open(path.c_str(), O_WRONLY | O_APPEND), bytes);
}

bool WriteAt(const std::string& path, std::string_view bytes, off_t at) {
  return WriteAll(::open(path.c_str(), O_WRONLY), bytes, at);
}

bool RedirectInto(const std::string& path, std::string_view bytes) {
  return WriteAll(::open(path.c_str(), O_WRONLY | O_TRUNC), bytes);
}

bool SaveOver(const std::string& path, const std::string& saved, std::string_view bytes) {
  // The rename runs only after the write and close succeeded.
  return WriteAll(::open(saved.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), bytes) &&
         ::rename(saved.c_str(), path.c_str()) == 0;
}

std::string NamedAfter(const std::string& log, const std::string& lead) {
  // rfind uses the last record in the log that holds `lead`.
  const size_t at = log.rfind(lead);
  if (at == std::string::npos) return "";
  const size_t from = at + lead.size();
  // npos is the largest size_t, so min picks whichever end comes first; with neither found, the
  // path runs to the end of the log.
  const size_t end =
      std::min(log.find(" and its new content", from), log.find_first_of("\r\n", from));
  return log.substr(from, end - from);
}

::testing::AssertionResult BothContentsKept(const std::string& log, std::string_view earlier,
                                            std::string_view fresh) {
  const std::string earlier_kept = NamedAfter(log, "its earlier content is kept in ");
  const std::string fresh_kept = NamedAfter(log, " and its new content in ");
  if (earlier_kept.empty() || fresh_kept.empty()) {
    return ::testing::AssertionFailure() << "no copy named: " << log;
  }
  // A mismatch keeps SameBytes' message and adds the path that was read.
  if (auto same = SameBytes(ReadFile(earlier_kept), earlier); !same) {
    return same << " (" << earlier_kept << ")";
  }
  if (auto same = SameBytes(ReadFile(fresh_kept), fresh); !same) {
    return same << " (" << fresh_kept << ")";
  }
  return ::testing::AssertionSuccess();
}

void ExpectNoCopyLeft(const std::string& undo_folder) {
  for (const auto& entry : std::filesystem::directory_iterator(undo_folder)) {
    // Looks only at the folder's direct entries, not into its subfolders.
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tenvik_copy_"))
        << entry.path() << " is left for a later run";
  }
}

}  // namespace tenvik::testing
