#pragma once
// The globs of the MIME database that the extension alone cannot decide:
// whole names ("makefile"), prefixes ("readme*"), compound or odd suffixes
// ("*.tar.gz", "*~") and the rest ("*.so.[0-9]*"). A glob of the plain
// "*.ext" form, or one that only looks at the extension ("*.[1-9]"), is left
// to the lookup by extension. Matched without case, as the database does
// unless it marks a glob otherwise.
#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tenvik::platform {

class NameGlobs {
 public:
  // Keeps `glob` when the extension alone cannot decide it.
  void Add(std::string_view glob);
  bool empty() const;

  // A key naming the kept globs `name` matches, empty when it matches none.
  // The database gives one answer for names with one key and one extension.
  // A whole-name match keys on the name as given, since such a glob may be
  // marked case-sensitive ("core").
  std::string MatchKey(std::string_view name) const;

 private:
  // Looked up by string_view, without a string made for each name.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;

  struct Other {
    std::string glob;     // lower case
    std::string literal;  // its longest run without wildcards, which a match holds
  };

  Set whole_names_;                     // lower case
  std::bitset<256> whole_name_starts_;  // their first bytes: most names need no lookup
  Set dotted_suffixes_;                 // ".tar.gz"
  std::vector<std::string> suffixes_;   // "~", ",v"
  std::vector<std::string> prefixes_;   // "readme", "makefile."
  std::vector<Other> others_;
};

}  // namespace tenvik::platform
