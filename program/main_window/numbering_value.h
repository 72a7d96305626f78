#pragma once
// The numbering fields' texts as numbers: the number a text begins with,
// read the way a leading-number reader does (blanks, tabs and line ends
// anywhere are ignored; a sign, digits, one decimal point and an exponent;
// "&H" and "&O" read hexadecimal and octal digits; the rest is ignored),
// then rounded to a 32-bit integer with halves going to the even one.
#include <QString>
#include <cstdint>
#include <optional>

namespace tenvik::program {

// The number `text` begins with; none when it begins with no number (an
// empty text included).
std::optional<double> LeadingNumber(const QString& text);

// The leading number rounded half to even (0 for a text without one);
// throws std::overflow_error for a value outside the 32-bit signed range.
int32_t NumberingValue(const QString& text);

}  // namespace tenvik::program
