#include "list_tools/file_column_text.h"

#include <charconv>
#include <ctime>

#include "platform/file_stat.h"

namespace tenvik {

namespace {

void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

void AppendFixed(std::string& out, double value, int decimals) {
  char digits[64];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  out.append(digits, result.ptr);
}

}  // namespace

std::string FileTimeText(uint64_t ticks, bool with_seconds) {
  const std::time_t seconds = static_cast<std::time_t>(platform::UnixSecondsFromTicks(ticks));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  std::string out;
  AppendTwoDigits(out, local.tm_mday);
  out += '/';
  AppendTwoDigits(out, local.tm_mon + 1);
  out += '/';
  out += std::to_string(local.tm_year + 1900);
  out += ' ';
  AppendTwoDigits(out, local.tm_hour);
  out += ':';
  AppendTwoDigits(out, local.tm_min);
  if (with_seconds) {
    out += ':';
    AppendTwoDigits(out, local.tm_sec);
  }
  return out;
}

std::string FileSizeText(uint64_t size) {
  std::string out;
  const double kilobytes = static_cast<double>(size) / 1024.0;
  if (kilobytes > 1.0) {
    AppendFixed(out, kilobytes, 1);
    out += " KB";
  } else {
    out = std::to_string(size) + " B";
  }
  return out;
}

std::string FileAttributeText(uint32_t attributes) {
  static constexpr struct {
    uint32_t bit;
    char letter;
  } kLetters[] = {
      {platform::kAttrReadOnly, 'R'}, {platform::kAttrHidden, 'H'},
      {platform::kAttrArchive, 'A'},  {platform::kAttrSystem, 'S'},
      {platform::kAttrCompressed, 'C'},
  };
  std::string out;
  for (const auto& entry : kLetters) {
    if ((attributes & entry.bit) != 0) out += entry.letter;
  }
  return out;
}

std::string FileColumnText(const FileItem& item, int32_t column) {
  switch (column) {
    case TV_COL_FILENAME: return std::string(item.name());
    case TV_COL_PATH: return std::string(item.folder());
    default: break;
  }
  if (item.flag < 0) return {};
  switch (column) {
    case TV_COL_TYPE: return item.type_name() ? *item.type_name() : std::string();
    case TV_COL_CREATED: return FileTimeText(item.creation_time(), true);
    case TV_COL_ACCESSED: return FileTimeText(item.access_time(), false);
    case TV_COL_MODIFIED: return FileTimeText(item.write_time(), true);
    case TV_COL_SIZE: return FileSizeText(item.size());
    case TV_COL_ATTRIB: return FileAttributeText(item.attributes());
    default: return {};
  }
}

}  // namespace tenvik
