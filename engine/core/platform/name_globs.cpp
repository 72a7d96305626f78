/*
 * Sorts each glob, lowered, by its form into whole names, dotted suffixes, plain suffixes,
 * prefixes and the rest, so that matching a name tries set lookups and plain string tests before
 * any fnmatch. Add files each glob and drops those the extension lookup already decides. MatchKey
 * lowers the name once, then appends one line per kept glob it matches, so names that match the
 * same globs get the same key. Nothing here locks: every Add is to come before MatchKey is shared
 * across threads.
 */
#include "platform/name_globs.h"

#include <fnmatch.h>

#include <cstdint>

#include "text/ascii.h"

namespace tenvik::platform {

namespace {

constexpr std::string_view kWildcards = "*?[";

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return lower;
}

// The longest stretch of a glob outside wildcards and bracket classes.
std::string LongestLiteral(std::string_view glob) {
  // Trace "*.so.[0-9]*": the run ".so." is closed by "[", the class is skipped to "]", and the
  // last "*" closes an empty run, so ".so." is kept. An unclosed "[" ends the scan with what came
  // before it.
  std::string best, run;
  for (size_t i = 0; i < glob.size(); ++i) {
    const char c = glob[i];
    if (c == '*' || c == '?' || c == '[') {
      if (run.size() > best.size()) best = run;
      run.clear();
      if (c == '[') {
        const size_t close = glob.find(']', i + 1);
        if (close == std::string_view::npos) break;
        i = close;
      }
    } else {
      run.push_back(c);
    }
  }
  return run.size() > best.size() ? run : best;
}

}  // namespace

void NameGlobs::Add(std::string_view glob) {
  const std::string lower = Lower(glob);
  const size_t wild = lower.find_first_of(kWildcards);
  if (wild == std::string::npos) {
    if (lower.empty()) return;
    // A name whose first byte has no bit set here skips the set lookup.
    whole_name_starts_.set(static_cast<uint8_t>(lower[0]));
    whole_names_.insert(lower);
    return;
  }
  // Only a leading "*" and then plain text: "*.tar.gz" keeps ".tar.gz" for its second dot, while
  // "*.txt" is dropped and "*~" is kept as the suffix "~".
  if (wild == 0 && lower[0] == '*' && lower.find_first_of(kWildcards, 1) == std::string::npos) {
    const std::string suffix = lower.substr(1);
    if (suffix.starts_with('.')) {
      if (suffix.find('.', 1) != std::string::npos) dotted_suffixes_.insert(suffix);
      return;  // "*.ext": the extension decides
    }
    suffixes_.push_back(suffix);
    return;
  }
  // The only wildcard is a trailing "*": "readme*" keeps the prefix "readme".
  if (wild == lower.size() - 1 && lower.back() == '*') {
    prefixes_.push_back(lower.substr(0, wild));
    return;
  }
  // "*.[1-9]": only the extension is looked at.
  if (lower.starts_with("*.") && lower.find_first_of("*.", 2) == std::string::npos) return;
  others_.push_back(Other{lower, LongestLiteral(lower)});
}

bool NameGlobs::empty() const {
  return whole_names_.empty() && dotted_suffixes_.empty() && suffixes_.empty() &&
         prefixes_.empty() && others_.empty();
}

std::string NameGlobs::MatchKey(std::string_view name) const {
  // Lower case on the stack: every listed name passes here.
  char buffer[256];
  std::string long_name;
  char* lower_bytes = buffer;
  // A name of 256 bytes or more is lowered into a heap string instead.
  if (name.size() >= sizeof buffer) {
    long_name.resize(name.size());
    lower_bytes = long_name.data();
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    lower_bytes[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  }
  const std::string_view lower(lower_bytes, name.size());
  std::string key;
  // An empty name (a path that ends in "/") has no first byte to look at.
  if (!lower.empty() && whole_name_starts_.test(static_cast<uint8_t>(lower[0])) &&
      whole_names_.contains(lower)) {
    // The key holds the name unlowered, so "Core" and "core" get different keys.
    key.append("=").append(name).push_back('\n');
  }
  // A suffix of two dots or more starts before the last dot.
  const size_t last_dot = lower.rfind('.');
  // For "a.tar.gz" the dots fall at 1 and 5, and only ".tar.gz" is tried. A suffix from the last
  // dot is a single extension, and a name with no dot makes the loop run zero times.
  for (size_t dot = lower.find('.'); dot < last_dot; dot = lower.find('.', dot + 1)) {
    if (dotted_suffixes_.contains(lower.substr(dot))) {
      key.append("*").append(lower.substr(dot)).push_back('\n');
    }
  }
  for (const std::string& suffix : suffixes_) {
    if (lower.ends_with(suffix)) key.append("*").append(suffix).push_back('\n');
  }
  for (const std::string& prefix : prefixes_) {
    if (lower.starts_with(prefix)) key.append(prefix).append("*\n");
  }
  for (const Other& other : others_) {
    // A name lacking the glob's literal cannot match, so fnmatch is called only for names holding
    // it. fnmatch needs a NUL-ended copy of the name.
    if (lower.find(other.literal) == std::string_view::npos) continue;
    if (::fnmatch(other.glob.c_str(), std::string(lower).c_str(), 0) == 0) {
      key.append(other.glob).push_back('\n');
    }
  }
  return key;
}

}  // namespace tenvik::platform
