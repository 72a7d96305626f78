/*
 * Splits the search text into entries: the outer ForEachPiece splits on "|" and the inner one on
 * ";". The first inner piece of each entry is cut at its last "/" into a folder and a first
 * pattern. CleanFolder gives that folder one spelling, absolute and without doubled or trailing
 * slashes.
 */
#include "files/search_spec.h"

#include "platform/paths.h"
#include "platform/trash.h"

namespace tenvik {

namespace {

template <class Each>
void ForEachPiece(std::string_view text, char separator, Each each) {
  size_t start = 0;
  // With "<=", a trailing separator ends the loop without an empty piece: "a|" gives "a", then end
  // 2 equals start 2, and nothing more.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) each(text.substr(start, end - start));
    start = end + 1;
  }
}

void CleanFolder(std::string_view folder, platform::RelativeBase& base, std::string& clean) {
  if (!folder.empty() && folder.front() != '/') {
    clean = base.Absolute(folder);
    return;
  }
  clean.clear();
  clean.reserve(folder.size() + 1);
  for (char c : folder) {
    // Doubled slashes collapse: "//a///b/" becomes "/a/b" once the trailing one is trimmed; "" and
    // "///" become "/".
    if (c == '/' && !clean.empty() && clean.back() == '/') continue;
    clean.push_back(c);
  }
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  if (clean.empty()) clean.push_back('/');
}

}  // namespace

std::vector<SearchSpecEntry> ParseSearchSpec(std::string_view spec) {
  std::vector<SearchSpecEntry> entries;
  platform::RelativeBase base;
  ForEachPiece(spec, '|', [&](std::string_view entry) {
    // This drops the flag character; ForEachPiece never passes an empty piece, so `entry` has at
    // least one.
    const std::string_view path = entry.substr(1);
    if (path.empty()) return;
    SearchSpecEntry parsed;
    parsed.with_subfolders = entry.front() == '1';
    bool first = true;
    bool usable = true;
    ForEachPiece(path, ';', [&](std::string_view piece) {
      if (first) {
        first = false;
        const size_t slash = piece.rfind('/');
        if (slash == std::string_view::npos) {
          usable = false;
          return;
        }
        CleanFolder(piece.substr(0, slash), base, parsed.folder);
        if (platform::IsInTrash(parsed.folder)) {
          usable = false;
          return;
        }
        piece = piece.substr(slash + 1);
        // A first piece ending in "/" gives a folder with no pattern yet; later ";" pieces still
        // add theirs.
        if (piece.empty()) return;
      }
      parsed.patterns.emplace_back(piece);
    });
    // A path made only of ";" yields no piece and leaves `first` set, so it is dropped.
    if (usable && !first) entries.push_back(std::move(parsed));
  });
  return entries;
}

}  // namespace tenvik
