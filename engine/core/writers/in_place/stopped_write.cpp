#include "writers/in_place/stopped_write.h"

#include <algorithm>

#include "writers/block_reader.h"

namespace tenvik::writers {

namespace {

StoppedWrite Compare(BlockReader& now, const std::string& old_content,
                     const std::string& new_content, WhereItStopped* where) {
  BlockReader old_copy(old_content);
  BlockReader new_copy(new_content);
  if (!now.ok() || !old_copy.ok() || !new_copy.ok()) return StoppedWrite::kUnreadable;
  const uint64_t size = now.size();
  const uint64_t old_size = old_copy.size();
  const uint64_t new_size = new_copy.size();
  // How far the file agrees with the new content from its start, and
  // from where on it agrees with the old content up to the old end.
  uint64_t new_prefix = std::min(size, new_size);
  bool new_differs = false;
  uint64_t old_from = 0;
  bool beyond_old = false;  // the file holds bytes past the old end
  for (uint64_t at = 0; at < size;) {
    std::string_view bytes, old_bytes, new_bytes;
    if (!now.Next(bytes) || !old_copy.Next(old_bytes) || !new_copy.Next(new_bytes)) {
      return StoppedWrite::kUnreadable;
    }
    if (bytes.empty()) break;  // shorter than it was a moment ago
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (!new_differs && (i >= new_bytes.size() || bytes[i] != new_bytes[i])) {
        new_differs = true;
        new_prefix = std::min(new_prefix, at + i);
      }
      if (i >= old_bytes.size()) {
        beyond_old = true;
      } else if (bytes[i] != old_bytes[i]) {
        old_from = at + i + 1;
      }
    }
    at += bytes.size();
  }
  if (where != nullptr) {
    *where = WhereItStopped{std::min(old_from, new_prefix), size, old_size,
                            old_from == 0 && size >= old_size};
  }
  if (size == new_size && new_prefix == new_size) return StoppedWrite::kFinished;
  // Not yet cut to its new length: as long as the old content, new bytes
  // up to some point and old ones after it; or longer, all of it new.
  if (size == old_size && old_from <= new_prefix) return StoppedWrite::kHalfWritten;
  if (size > old_size && new_prefix == size) return StoppedWrite::kHalfWritten;
  // Added to before the write passed the old end: nothing past that end is
  // the write's.
  if (beyond_old && old_from <= new_prefix && new_prefix < old_size) {
    if (where != nullptr) where->new_up_to = old_from;
    return StoppedWrite::kHalfWrittenThenAdded;
  }
  return StoppedWrite::kChangedSince;
}

}  // namespace

StoppedWrite HowTheWriteLeft(int fd, const std::string& old_content, const std::string& new_content,
                             WhereItStopped* where) {
  BlockReader now(fd);
  return Compare(now, old_content, new_content, where);
}

}  // namespace tenvik::writers
