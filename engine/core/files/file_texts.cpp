/*
 * Turns stored file times, sizes, attribute bits and size sums into the text the file lists show,
 * each written into a string the caller passes, which is cleared first. Numbers go through
 * std::to_chars, so the point stays "." whatever the locale.
 */
#include "files/file_texts.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "platform/file_status.h"

namespace tenvik {

void AppendFixed(std::string& out, double value, int decimals) {
  // A double's largest value has 309 digits before the point, so 400 bytes leave room for the
  // point and the few decimals asked for here.
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  out.append(digits, result.ptr);
}

bool FormatFileTime(uint64_t ticks, bool with_seconds, std::string& out) {
  out.clear();
  const time_t seconds = static_cast<time_t>(platform::UnixSecondsFromTicks(ticks));
  struct tm local;
  // A time localtime_r cannot convert answers false and leaves `out` empty.
  if (localtime_r(&seconds, &local) == nullptr) return false;
  char text[96];
  if (with_seconds) {
    std::snprintf(text, sizeof text, "%02d/%02d/%d %02d:%02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d/%d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
  }
  out = text;
  return true;
}

void FormatFileSize(uint64_t size, std::string& out) {
  out.clear();
  const double kilobytes = static_cast<double>(size) / 1024.0;
  // The test is strict: 1024 bytes give 1.0 and stay "1024 B", while 1536 give "1.5 KB".
  if (kilobytes > 1.0) {
    AppendFixed(out, kilobytes, 1);
    out += " KB";
  } else {
    AppendFixed(out, static_cast<double>(size), 0);
    out += " B";
  }
}

void FormatAttributes(uint32_t attributes, std::string& out) {
  out.clear();
  static constexpr struct {
    uint32_t bit;
    char letter;
  } kLetters[] = {{platform::kAttrReadOnly, 'R'},
                  {platform::kAttrHidden, 'H'},
                  {platform::kAttrArchive, 'A'},
                  {platform::kAttrSystem, 'S'},
                  {platform::kAttrCompressed, 'C'}};
  // Letters follow the table's order, not the order of the bits.
  for (const auto& l : kLetters) {
    if (attributes & l.bit) out.push_back(l.letter);
  }
}

void FormatSizeSum(double total, std::string& short_text, std::string& long_text) {
  short_text.clear();
  long_text.clear();
  static constexpr struct {
    double unit;
    const char* name;
  } kUnits[] = {{1024.0 * 1024.0 * 1024.0, " GB"}, {1024.0 * 1024.0, " MB"}, {1024.0, " KB"}};
  // Units run largest first, so the first one exceeded wins: 1536 gives "1.50 KB" and "1.50 KB
  // (1536 Bytes)".
  for (const auto& u : kUnits) {
    if (total > u.unit) {
      AppendFixed(short_text, total / u.unit, 2);
      short_text += u.name;
      long_text = short_text + " (";
      AppendFixed(long_text, total, 0);
      long_text += " Bytes)";
      return;
    }
  }
  // A total of 1024 or less stays in bytes: "1024 B" and "1024 Bytes".
  AppendFixed(short_text, total, 0);
  long_text = short_text + " Bytes";
  short_text += " B";
}

}  // namespace tenvik
