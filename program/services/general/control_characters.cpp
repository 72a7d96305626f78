/*
 * Fills the character table window's entries 0 to 127. Each entry pairs how the character is
 * written with a description: caret notation and a name for codes 0 to 31, the character itself
 * for 32 to 126, and "Del" for 127. The work runs inside Trapped with false as its fallback.
 */
#include "services/general/control_characters.h"

#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {

// The names indexed by code, from 0 to 31.
constexpr const char* kControlNames[32] = {
    "Null",
    "Start of heading",
    "Start of text",
    "End of text",
    "End of transmission",
    "Enquiry",
    "Positive acknowledgement",
    "Bell",
    "Backspace",
    "Horizontal tab",
    "Line feed",
    "Vertical tab",
    "Form feed",
    "Carriage Return",
    "Shift out",
    "Shift in",
    "Data link escape",
    "Device control character 1",
    "Device control character 2",
    "Device control character 3",
    "Device control character 4",
    "Negative acknowledgement",
    "Synchronous idle",
    "End of transmission block",
    "Cancel",
    "End of medium",
    "Substitute",
    "Escape",
    "File separator",
    "Group separator",
    "Record separator",
    "Unit separator",
};

constexpr int kDelete = 127;

}  // namespace

bool get_control_characters(std::vector<CharacterEntry>& table) {
  return Trapped({"modGeneral", "get_control_characters"}, false, [&] {
    // kDelete + 2 is 129 entries, so index 128 exists; this check comes before any write, so a
    // shorter table is left untouched.
    if (table.size() < kDelete + 2) return false;
    for (int code = 0; code < 32; ++code) {
      // Caret notation adds 64 to the code: 0 gives "^@", 1 gives "^A" and 27 gives "^[".
      table[code] = {QStringLiteral("^") + QChar(code + 64), QString::fromLatin1(kControlNames[code])};
    }
    // A printable code serves as both its keyword and its description.
    for (int code = 32; code < kDelete; ++code) table[code] = {QString(QChar(code)), QString(QChar(code))};
    table[kDelete] = {QString(QChar(kDelete)), QStringLiteral("Del")};
    return true;
  });
}

}  // namespace tenvik::program
