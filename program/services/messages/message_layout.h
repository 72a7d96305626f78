#pragma once
// The geometry of the message box, in twips, from the measured text: the
// buttons are 1080 x 315 and 1200 apart, the text starts 960 from the left
// and 120 from the top. The sizes are those of the box's client area.
#include <vector>

namespace tenvik::program {

constexpr int kMsgButtonWidth = 1080;
constexpr int kMsgButtonHeight = 315;
constexpr int kMsgButtonPitch = 1200;
constexpr int kMsgTextLeft = 960;
constexpr int kMsgTextTop = 120;
constexpr int kMsgOptionHeight = 315;
// The icon's place left of the text (32 x 32 pixels at 96 DPI).
constexpr int kMsgIconLeft = 240;
constexpr int kMsgIconTop = 120;
constexpr int kMsgIconSize = 480;

struct MessageLayout {
  int width = 0;
  int height = 0;
  int buttonsWidth = 0;
  int buttonTop = 0;
  // The left of each shown button, in the order Yes, No, Yes to all, No to
  // all, OK, Cancel whatever the order of the request.
  std::vector<int> buttonLefts;
  int optionTop = 0;
  int optionWidth = 0;
  // A box without buttons is a notice: 315 lower, and it closes itself.
  bool notice = false;
};

// `buttons` is the number of buttons shown; the text's size is in twips.
MessageLayout LayOutMessage(int text_width, int text_height, int buttons, bool has_option);

}  // namespace tenvik::program
