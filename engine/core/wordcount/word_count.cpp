#include "wordcount/word_count.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>
#include <string>

#include "bridge/callbacks.h"
#include "patterns/pattern_engine.h"
#include "platform/file_ops.h"
#include "state/engine.h"
#include "writers/file_copy.h"
#include "writers/file_status.h"

namespace tenvik {

namespace {

constexpr size_t kBlock = 1 << 16;
constexpr const char* kCounting = "Counting words";

bool IsWordByte(unsigned char c) { return c >= 33 && c != 127; }

}  // namespace

void WordCounter::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\n') ++lines_;
    const bool word = IsWordByte(c);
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
  counts = WordCounts{};
  writers::FileStatus status;
  if (!writers::StatPath(name, status)) return refuse(writers::Reason(errno));
  if (!status.IsRegular()) return refuse("it is not a regular file");
  if (status.size == 0) return 1;
  if (status.size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    return refuse("it is larger than the counts can hold");
  }
  const int fd = platform::Ops().Open(name.c_str(), O_RDONLY);
  if (fd < 0) return refuse(writers::Reason(errno));

  // A counting engine of its own, reporting like every search does.
  PatternEngine reporter;
  reporter.SetInterruptHook(&bridge::interr);
  reporter.SetProgressHook(&bridge::report);
  bridge::ShowInfo("Now counting words in " + name);
  WordCounter counter;
  uint64_t read_total = 0;
  const auto blocks = static_cast<uint32_t>(status.size / kBlock + 1);
  reporter.ProgressGiven(0, blocks);
  std::string block(kBlock, '\0');
  bool interrupted = false;
  for (uint32_t done = 0;; ++done) {
    const ssize_t n = platform::Ops().Read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      writers::CloseQuietly(fd);
      return refuse(writers::Reason(errno));
    }
    if (n == 0) break;
    counter.Feed(std::string_view(block.data(), static_cast<size_t>(n)));
    read_total += static_cast<uint64_t>(n);
    if (read_total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      writers::CloseQuietly(fd);
      return refuse("it is larger than the counts can hold");
    }
    if (reporter.PollWith(1) == 1) {
      interrupted = true;
      break;
    }
    reporter.ProgressGiven(done + 1, blocks);
  }
  writers::CloseQuietly(fd);
  bridge::ShowInfo("Now counting lines in " + name);
  counts.size = static_cast<int32_t>(read_total);
  counts.words = interrupted ? -1 : static_cast<int32_t>(counter.words());
  counts.lines = interrupted ? -1 : static_cast<int32_t>(counter.lines());
  return 1;
}

}  // namespace tenvik
