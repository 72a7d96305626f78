#pragma once
// The text that says what to list: entries separated by "|", each a flag character
// ("1" = with subfolders) and a folder with a first pattern, then further
// patterns separated by ";". Example: 1/home/web/*.htm;*.html|0/notes/*.txt
#include <string>
#include <string_view>
#include <vector>

namespace tenvik {

struct SearchSpecEntry {
  bool with_subfolders = false;
  std::string folder;  // without a trailing "/", except the root "/"
  std::vector<std::string> patterns;
};

// Splits such a text. A relative folder is taken against the current
// folder (its "." and ".." folded). Empty entries and pieces are skipped;
// so is an entry whose folder lies in the Trash, and one whose first piece
// names no folder (no "/").
std::vector<SearchSpecEntry> ParseSearchSpec(std::string_view spec);

}  // namespace tenvik
