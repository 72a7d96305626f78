/*
 * Turns a numbering text into a number. LeadingNumber drops blanks and stops at the first
 * non-ASCII character. It then reads "&H"/"&O" digits through PrefixedNumber, or scans a sign,
 * digits, a point and an exponent and gives just that prefix to strtod. NumberingValue rounds the
 * result and range-checks it.
 */
#include "main_window/numbering_value.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace tenvik::program {

namespace {

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
         c == QLatin1Char('\r');
}

bool IsDigit(const std::string& s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

// Digits start after the two-character prefix and stop at the first one invalid for the base:
// "&H1G" gives 1, "&O78" gives 7, and a bare "&H" gives none.
std::optional<double> PrefixedNumber(const std::string& s, int base) {
  size_t i = 2;
  double value = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
    any = true;
  }
  if (!any) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> LeadingNumber(const QString& text) {
  std::string s;
  for (QChar c : text) {
    if (IsBlank(c)) continue;
    // Blanks were skipped before this check, so "1 2" reads as 12.
    if (c.unicode() > 0x7f) break;  // no number goes on past a non-ASCII character
    s.push_back(static_cast<char>(c.unicode()));
  }
  if (s.size() >= 2 && s[0] == '&') {
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    if (kind == 'h') return PrefixedNumber(s, 16);
    if (kind == 'o') return PrefixedNumber(s, 8);
    // An ampersand followed by any other letter, as in "&x5", gives no number.
    return std::nullopt;
  }
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (IsDigit(s, i)) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (IsDigit(s, i)) ++i, ++digits;
  }
  // A sign or point alone gives none, ".5" gives 0.5 and "5." gives 5.
  if (digits == 0) return std::nullopt;
  // An exponent counts only with at least one digit: "1e" reads 1, and "2D3" reads 2000 once the D
  // is rewritten as e for strtod.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (IsDigit(s, j)) {
      while (IsDigit(s, j)) ++j;
      s[i] = 'e';
      i = j;
    }
  }
  return std::strtod(s.substr(0, i).c_str(), nullptr);
}

int32_t NumberingValue(const QString& text) {
  // With no number the text counts as 0; 2.5 rounds to 2 and 3.5 to 4.
  const double value = std::nearbyint(LeadingNumber(text).value_or(0.0));  // halves to even
  // 2147483647.5 rounds to 2147483648 and throws; "1e999" reads as infinity and also fails the
  // check.
  if (!(value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())) {
    throw std::overflow_error("Overflow");
  }
  return static_cast<int32_t>(value);
}

}  // namespace tenvik::program
