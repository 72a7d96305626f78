#pragma once
// Key codes the list events carry: the platform-neutral virtual-key
// numbers handlers compare with (Space 0x20, "S" 0x53, PageUp 0x21, Down
// 0x28, F1 0x70). Letters and digits equal Qt's key codes; 0 for a key
// that has no number.
namespace tenvik::program {

enum VirtualKey : int {
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
};

int VirtualKeyCode(int qt_key);

}  // namespace tenvik::program
