/*
 * Splits a byte range at an exact separator, one record per call, moving the caller's cursor;
 * memmem finds the separator.
 */
#include "text/records.h"

#include <cstring>

namespace tenvik {

int32_t get_next_record(const char*& cursor, const char* end, const char* separator,
                        size_t separator_length, const char*& record, size_t& record_length) {
  if (cursor == nullptr || cursor >= end || separator == nullptr || separator_length == 0)
    return -1;
  const auto rest = static_cast<size_t>(end - cursor);
  const auto* at = static_cast<const char*>(memmem(cursor, rest, separator, separator_length));
  record = cursor;
  // For "a,b" with ",", the first call gives "a", the second gives "b" and nulls the cursor, and
  // the third answers -1.
  if (at == nullptr) {
    record_length = rest;
    cursor = nullptr;
  } else {
    record_length = static_cast<size_t>(at - cursor);
    cursor = at + separator_length;
  }
  return 1;
}

}  // namespace tenvik
