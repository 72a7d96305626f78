/*
 * Maps a Qt key code to the virtual-key number the list events carry. Letters, digits and Space
 * pass through unchanged. F1 to F24 are counted up from 0x70, and the other keys come from one
 * fixed table. A key that is not listed answers 0, so handlers comparing with a number simply
 * never match it.
 */
#include "services/views/virtual_keys.h"

#include <Qt>

namespace tenvik::program {

int VirtualKeyCode(int qt_key) {
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) ||
      qt_key == Qt::Key_Space) {
    return qt_key;
  }
  // F1 to F24 are contiguous in Qt, so the offset carries over: Qt::Key_F5 gives 0x70 + 4 = 0x74.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 0x70 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab and is reported as the same key as Tab.
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    // The main Return key and the keypad Enter give one number.
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return kVkShift;
    case Qt::Key_Control: return kVkControl;
    case Qt::Key_Alt: return kVkMenu;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    // Any other key answers 0.
    default: return 0;
  }
}

}  // namespace tenvik::program
