#pragma once
// Small text and file checks shared by the windows.
#include <QString>

namespace tenvik::program {

// True when `path` names a file that exists (not a folder); its name may
// hold the wildcards * and ?, matched without case ("*.*" matches every
// name): then true when one entry that is not a folder matches.
bool IsFilePresent(const QString& path);

// `text` cut before its first NUL; the text itself receives the cut too.
QString StripNulls(QString& text);

}  // namespace tenvik::program
