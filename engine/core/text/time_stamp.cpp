#include "text/time_stamp.h"

#include <atomic>

namespace tenvik {

namespace {

// The offset from UTC, in seconds, the last LocalTimeNow found.
std::atomic<long> g_last_offset{0};

// Writes `value` with at least `digits` digits (zeros before) at `at` while
// it lies before `room`; answers the position after it.
size_t PutNumber(long long value, size_t digits, char* out, size_t room, size_t at) {
  if (value < 0) {
    if (at < room) out[at] = '-';
    ++at;
    value = -value;
  }
  char reversed[24];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count < digits) reversed[count++] = '0';
  while (count > 0) {
    if (at < room) out[at] = reversed[count - 1];
    ++at;
    --count;
  }
  return at;
}

size_t PutChar(char c, char* out, size_t room, size_t at) {
  if (at < room) out[at] = c;
  return at + 1;
}

}  // namespace

size_t WriteTimeStamp(const std::tm& t, char* out, size_t room) {
  size_t at = PutNumber(t.tm_year + 1900LL, 4, out, room, 0);
  at = PutChar('/', out, room, at);
  at = PutNumber(t.tm_mon + 1, 2, out, room, at);
  at = PutChar('/', out, room, at);
  at = PutNumber(t.tm_mday, 2, out, room, at);
  at = PutChar('-', out, room, at);
  at = PutNumber(t.tm_hour, 2, out, room, at);
  at = PutChar(':', out, room, at);
  at = PutNumber(t.tm_min, 2, out, room, at);
  at = PutChar(':', out, room, at);
  return PutNumber(t.tm_sec, 2, out, room, at);
}

std::string FormatTimeStamp(const std::tm& t) {
  std::string text(WriteTimeStamp(t, nullptr, 0), '\0');
  WriteTimeStamp(t, text.data(), text.size());
  return text;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  g_last_offset.store(local.tm_gmtoff, std::memory_order_relaxed);
  return local;
}

std::tm LocalTimeNowWithoutLocks() {
  // The vDSO's clock: no lock (and, on most machines, no system call).
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return CalendarOf(static_cast<long long>(now.tv_sec) +
                    g_last_offset.load(std::memory_order_relaxed));
}

std::tm CalendarOf(long long seconds) {
  // Days since 1970-01-01 to a proleptic Gregorian date, by eras of 400
  // years (146,097 days), counted from March so leap days fall last.
  long long days = seconds / 86400;
  long long left = seconds % 86400;
  if (left < 0) {
    left += 86400;
    --days;
  }
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long day_of_era = z - era * 146097;
  const long long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long long day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long long month_from_march = (5 * day_of_year + 2) / 153;
  const long long day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
  const long long month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
  const long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  std::tm t{};
  t.tm_year = static_cast<int>(year - 1900);
  t.tm_mon = static_cast<int>(month - 1);
  t.tm_mday = static_cast<int>(day);
  t.tm_hour = static_cast<int>(left / 3600);
  t.tm_min = static_cast<int>(left % 3600 / 60);
  t.tm_sec = static_cast<int>(left % 60);
  return t;
}

}  // namespace tenvik
