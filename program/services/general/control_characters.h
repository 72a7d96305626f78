#pragma once
// The table of the character codes 0-127 shown by the character table
// window: the control codes 0-31 in the caret notation ("^@" to "^_") with
// their names, the printable characters as themselves, and 127 "Del".
#include <QString>
#include <vector>

namespace tenvik::program {

struct CharacterEntry {
  QString Keyword;      // how the character is written
  QString Description;
};

// Fills the entries 0-127 of `table`, which must reach index 128 (129
// entries); a shorter table answers false and is left as it was.
bool get_control_characters(std::vector<CharacterEntry>& table);

}  // namespace tenvik::program
