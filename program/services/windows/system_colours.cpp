#include "services/windows/system_colours.h"

#include <QApplication>
#include <array>

namespace tenvik::program {

namespace {

std::array<QColor, kSysColorCount> g_table;
bool g_filled = false;

// The palette role that stands for each system colour index 0-28.
QColor SystemColour(const QPalette& p, int index) {
  using R = QPalette::ColorRole;
  switch (index) {
    case 0: return p.color(R::Button);                    // scroll bar
    case 1: return p.color(R::Dark);                      // desktop
    case 2: return p.color(QPalette::Active, R::Highlight);    // active caption
    case 3: return p.color(QPalette::Inactive, R::Highlight);  // inactive caption
    case 4: return p.color(R::Window);                    // menu
    case 5: return p.color(R::Base);                      // window
    case 6: return p.color(R::Shadow);                    // window frame
    case 7: return p.color(R::WindowText);                // menu text
    case 8: return p.color(R::Text);                      // window text
    case 9: return p.color(QPalette::Active, R::HighlightedText);    // caption text
    case 10:                                              // active border
    case 11: return p.color(R::Window);                   // inactive border
    case 12: return p.color(R::Dark);                     // application workspace
    case 13: return p.color(R::Highlight);
    case 14: return p.color(R::HighlightedText);
    case 15: return p.color(R::Button);                   // button face
    case 16: return p.color(R::Dark);                     // button shadow
    case 17: return p.color(QPalette::Disabled, R::Text); // grey text
    case 18: return p.color(R::ButtonText);
    case 19: return p.color(QPalette::Inactive, R::HighlightedText);  // inactive caption text
    case 20: return p.color(R::Light);                    // button highlight
    case 21: return p.color(R::Shadow);                   // 3-D dark shadow
    case 22: return p.color(R::Midlight);                 // 3-D light
    case 23: return p.color(R::ToolTipText);
    case 24: return p.color(R::ToolTipBase);
    case 26: return p.color(R::Link);                     // hot-tracking
    case 27: return p.color(QPalette::Active, R::Highlight);    // active caption gradient
    case 28: return p.color(QPalette::Inactive, R::Highlight);  // inactive caption gradient
    default: return p.color(R::Window);
  }
}

}  // namespace

void GetSystemColors(const QPalette& palette) {
  // Entries 0-24 read the same index; 25-27 read 26-28; 28-32 read the
  // second names of 1, 15, 16, 20 and 20 again.
  static constexpr int kSource[kSysColorCount] = {
      0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
      17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 1,  15, 16, 20, 20};
  for (int entry = 0; entry < kSysColorCount; ++entry) {
    g_table[entry] = SystemColour(palette, kSource[entry]);
  }
  g_filled = true;
}

void GetSystemColors() { GetSystemColors(QApplication::palette()); }

QColor SysColor(int entry) {
  if (!g_filled) GetSystemColors();
  if (entry < 0 || entry >= kSysColorCount) return {};
  return g_table[entry];
}

}  // namespace tenvik::program
