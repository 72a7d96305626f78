#pragma once
// The program's string table: the texts the windows show by number (the
// splash window's title, platform and description, and the note of its
// hidden click sequence).
#include <QString>

namespace tenvik::program {

// The text of entry `id`; empty for a number the table does not hold.
QString RES(int id);

}  // namespace tenvik::program
