/*
 * Matches file names against patterns of "*" and "?", folding only A-Z onto a-z, and supplies the
 * extension test the walk applies after a match. MatchesNamePattern tries the plain glob first and
 * the dot-less forms only after it fails. PatternExtension is cut once per pattern, and
 * PassesExtensionCheck is applied to each file with that cut.
 */
#include "files/name_pattern.h"

#include "text/ascii.h"

namespace tenvik {

namespace {

bool SameFolded(char a, char b) {
  return FoldAscii(static_cast<unsigned char>(a)) == FoldAscii(static_cast<unsigned char>(b));
}

// Iterative glob with one back-track point: linear for the usual patterns.
bool MatchesGlob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  // `star` is the last "*" met and `resume` the name position it has swallowed up to; only that
  // latest star is retried.
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameFolded(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesNamePattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (MatchesGlob(pattern, name)) return true;
  // A name without a dot has an empty extension, which "README.*" and "*." name too.
  if (name.find('.') != std::string_view::npos) return false;
  if (pattern.ends_with(".*")) return MatchesGlob(pattern.substr(0, pattern.size() - 2), name);
  if (pattern.ends_with('.')) return MatchesGlob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

std::string_view PatternExtension(std::string_view pattern) {
  const size_t dot = pattern.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot + 1);
}

bool PassesExtensionCheck(std::string_view pattern_extension, std::string_view file_extension) {
  // An empty extension on either side, as for "*" or "README", never rejects a file.
  if (pattern_extension.empty() || file_extension.empty()) return true;
  const char last = pattern_extension.back();
  if (last == '*' || last == '?') return true;
  return EqualFolded(pattern_extension, file_extension);
}

}  // namespace tenvik
