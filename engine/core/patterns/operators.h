#pragma once
// The operator characters of the pattern language; fixed for every engine.
namespace tenvik::patterns {

inline constexpr char kRangeSeparator = '-';
inline constexpr char kCountOpen = '[';
inline constexpr char kCountClose = ']';
inline constexpr char kGroupQuote = '\'';
inline constexpr char kAlternativesQuote = '"';
inline constexpr char kItemSeparator = '|';
inline constexpr char kEscape = '\\';
inline constexpr char kNegation = '!';

}  // namespace tenvik::patterns
