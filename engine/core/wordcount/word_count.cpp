/*
 * Counts a file's size, words and lines in one streaming pass, with progress reports and a way to
 * cancel. A pattern engine is used here only for its interrupt and progress hooks. CountFile
 * checks that the path is a regular file whose size fits the 32-bit counts, then opens it. Each
 * block from ReadBlocks goes to one WordCounter, whose in-word flag carries across blocks, so a
 * word split between two blocks counts once. Refusals go to the error log under the caller's
 * routine.
 */
#include "wordcount/word_count.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>
#include <string>

#include "bridge/callbacks.h"
#include "bridge/error_log.h"
#include "patterns/pattern_engine.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/whole_file.h"
#include "writers/file_copy.h"

namespace tenvik {

namespace {

constexpr const char* kCounting = "Counting words";

// Not the word bytes of searches: here any byte that is not blank, a
// control code or DEL.
bool CountsAsWordByte(unsigned char c) { return c >= 33 && c != 127; }

}  // namespace

// A word is counted where a word byte follows a non-word byte, and lines only at LF. For example,
// "a b\n" gives 2 words and 1 line, while "a\nb" gives 2 words but 1 line, because the last line
// has no LF.
void WordCounter::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\n') ++lines_;
    const bool word = CountsAsWordByte(c);
    if (word && !in_word_) ++words_;
    in_word_ = word;
  }
}

int32_t CountFile(const char* path, WordCounts& counts, const char* routine) {
  const std::string name = path;
  auto refuse = [&](const std::string& why) {
    LogError((name + " could not be counted: " + why).c_str(), kCounting, routine);
    return -1;
  };
  // Reset first, so that every refusal and the early return for an empty file leave zeros rather
  // than the caller's old values.
  counts = WordCounts{};
  platform::FileStatus status;
  if (!platform::StatPath(name, status)) return refuse(platform::Reason(errno));
  if (!status.IsRegular()) return refuse("it is not a regular file");
  if (status.size == 0) return 1;
  // Counts are int32_t, so an oversized file is refused up front. The running total is checked
  // again below, because the file may grow while it is read.
  if (status.size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return refuse("it is larger than the counts can hold");
  }
  const int fd = platform::Ops().Open(name.c_str(), O_RDONLY);
  if (fd < 0) return refuse(platform::Reason(errno));

  // A counting engine of its own, reporting like every search does.
  PatternEngine reporter;
  reporter.SetInterruptHook(&bridge::interr);
  reporter.SetProgressHook(&bridge::report);
  bridge::ShowInfo("Now counting words in " + name);
  WordCounter counter;
  uint64_t read_total = 0;
  // The +1 keeps the total from being zero. For example, a file of exactly one block gives 2.
  const auto blocks = static_cast<uint32_t>(status.size / platform::kReadBlock + 1);
  reporter.ProgressGiven(0, blocks);
  // Records why the callback returned false, so that a plain false from ReadBlocks can be read as
  // a read error.
  enum class Stop { kNone, kTooLarge, kInterrupted } stop = Stop::kNone;
  uint32_t done = 0;
  const bool read_all = platform::ReadBlocks(fd, [&](std::string_view bytes) {
    counter.Feed(bytes);
    read_total += bytes.size();
    if (read_total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      stop = Stop::kTooLarge;
      return false;
    }
    if (reporter.PollWith(1) == 1) {
      stop = Stop::kInterrupted;
      return false;
    }
    reporter.ProgressGiven(++done, blocks);
    return true;
  });
  // Saved before closing, so the refusal reports the read's own reason whatever closing does to
  // errno.
  const int read_error = errno;
  writers::CloseQuietly(fd);
  if (stop == Stop::kTooLarge) return refuse("it is larger than the counts can hold");
  if (!read_all && stop == Stop::kNone) return refuse(platform::Reason(read_error));
  const bool interrupted = stop == Stop::kInterrupted;
  bridge::ShowInfo("Now counting lines in " + name);
  counts.size = static_cast<int32_t>(read_total);
  // After a cancel the counts are partial, so words and lines become -1, while size keeps the
  // bytes read so far.
  counts.words = interrupted ? -1 : static_cast<int32_t>(counter.words());
  counts.lines = interrupted ? -1 : static_cast<int32_t>(counter.lines());
  return 1;
}

}  // namespace tenvik
