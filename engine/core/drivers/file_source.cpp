/*
 * Hands a run its files one at a time: from a list reader it takes the next non-empty line and
 * makes it absolute, and otherwise it walks the scan list from next_. Both forms poll before each
 * file and answer kInterrupted when the poll returns non-zero.
 */
#include "drivers/file_source.h"

#include "drivers/list_file_reader.h"
#include "files/file_item.h"

namespace tenvik::drivers {

FileSource::Step FileSource::Next(FileToRun& file) {
  if (reader_ != nullptr) {
    if (poller_->PollWith(1) != 0) return Step::kInterrupted;
    // A list file that cannot be read to its end fails the run.
    if (!reader_->Next(line_)) return reader_->failed() ? Step::kFailed : Step::kEnd;
    file.path = base_.Absolute(line_);
    file.subject = file.path;
    file.position = listed_++;
    return Step::kFile;
  }
  for (;;) {
    const uint32_t count = scan_->Count();
    if (next_ >= count) return Step::kEnd;
    if (scan_->Poll() != 0) return Step::kInterrupted;
    scan_->Progress(static_cast<uint32_t>(next_), count);
    const Item* item = scan_->GetAt(next_++);
    if (item == nullptr) return Step::kFailed;
    // An entry with state 0 is not selected, so the loop moves to the next position instead of
    // ending.
    if (item->state == 0) continue;
    const auto& entry = static_cast<const FileItem&>(*item);
    file.path = entry.path();
    file.subject = entry.name();
    // next_ was already advanced by GetAt, so the entry's own index is one less.
    file.position = next_ - 1;
    return Step::kFile;
  }
}

}  // namespace tenvik::drivers
