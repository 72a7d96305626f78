#pragma once
// The engine's time stamps, "yyyy/mm/dd-hh:mm:ss" in local time, as the
// error log and the undo list write them.
#include <ctime>
#include <string>

namespace tenvik {

std::string FormatTimeStamp(const std::tm& local_time);
// The same into `out`, of `room` bytes: answers the stamp's length, whether
// or not it fit (nothing is written past `room`; `out` may be null where
// `room` is 0). Takes no lock and
// allocates nothing.
size_t WriteTimeStamp(const std::tm& local_time, char* out, size_t room);

// Local time now, as the C library tells it (localtime_r, under its lock of
// the time zone). Remembers the offset from UTC it found.
std::tm LocalTimeNow();

// Local time now at the offset from UTC the last LocalTimeNow found (none
// yet: UTC), composed here: no lock of the C library's is taken (for a
// child forked while another thread may have held the time zone's) and
// nothing is allocated. Only the day and time fields are set.
std::tm LocalTimeNowWithoutLocks();

// The calendar fields of `seconds` since the epoch, read as UTC; no lock,
// no allocation. Exposed for tests.
std::tm CalendarOf(long long seconds);

}  // namespace tenvik
