#include "drivers/ahead_feed.h"

#include <algorithm>
#include <cerrno>

#include "files/file_item.h"

namespace tenvik::drivers {

bool ScanListFeed::Next(size_t from, AheadEntry& entry) {
  next_ = std::max(next_, from);
  for (;;) {
    const uint32_t count = scan_list_.Count();
    if (next_ >= count) return false;
    const Item* item = scan_list_.GetAt(next_);
    moved_ = true;
    if (item == nullptr) {
      next_ = count;  // the run fails there: nothing after it is needed
      return false;
    }
    ++next_;
    if (item->state == 0) continue;
    const auto& file = static_cast<const FileItem&>(*item);
    entry.position = next_ - 1;
    entry.path = file.path();
    // A listed file always has a write time: without one, its size is unknown.
    entry.sized = file.write_time() != 0;
    entry.size = file.size();
    return true;
  }
}

void ScanListFeed::Rest(size_t position) {
  if (moved_) scan_list_.GetAt(position);
  moved_ = false;
}

bool ListFileFeed::Open(const char* list_file) {
  const int error = errno;
  const bool opened = reader_.Open(list_file);
  errno = error;
  return opened;
}

bool ListFileFeed::Next(size_t from, AheadEntry& entry) {
  // A list file that cannot be read to its end: the files after the break
  // are the run's own to fail on.
  while (reader_.Next(line_)) {
    const size_t position = next_++;
    if (position < from) continue;
    entry.position = position;
    entry.path = base_.Absolute(line_);
    entry.sized = false;
    entry.size = 0;
    return true;
  }
  return false;
}

}  // namespace tenvik::drivers
