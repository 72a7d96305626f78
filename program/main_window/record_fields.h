#pragma once
// Small text operations of the main window over dotted and delimited
// records: the level of a record is the number of "." it begins with.
#include <QString>

namespace tenvik::program {

// The number of "." characters `text` begins with.
int GetLevel(const QString& text);
// `text` without its leading "." characters.
QString GetRecord(const QString& text);
// Reads the field of `source` that starts at the 1-based position `start`
// into `record` and moves `start` past the separator that ends it (or past
// the end of `source` for the last field). False, with `record` empty, when
// `start` lies beyond `source`, or below 1 (which is also logged). An empty
// separator makes the rest of `source` one field.
bool GetNextRecord(const QString& source, QString& record, const QString& separator,
                   qsizetype& start);

}  // namespace tenvik::program
