#pragma once
// The table of system colours the list views paint with, read once at
// start-up from the application's palette and never refreshed while the
// program runs (a scheme changed later shows at the next start).
#include <QColor>
#include <QPalette>

namespace tenvik::program {

// Entries of the table that the windows read.
enum SysColorEntry : int {
  kSysWindow = 5,        // window background (Base)
  kSysWindowText = 8,    // window text (Text)
  kSysHighlight = 13,    // selection (Highlight)
  kSysButtonFace = 15,   // button face (Button), disabled lists
  kSysGrayText = 17,     // disabled text
  kSysInfoBackground = 24,  // tool-tip background (ToolTipBase)
  kSysColorCount = 33
};

// Fills the table from `palette` (the application's palette by default).
void GetSystemColors(const QPalette& palette);
void GetSystemColors();
// One entry of the table; the application's palette is read first when the
// table was never filled.
QColor SysColor(int entry);

}  // namespace tenvik::program
