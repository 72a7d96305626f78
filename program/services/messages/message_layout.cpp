/*
 * Derives the box's size in twips, the row of buttons and the check box's place from the measured
 * text, the number of shown buttons and whether a check box shows.
 */
#include "services/messages/message_layout.h"

namespace tenvik::program {

MessageLayout LayOutMessage(int text_width, int text_height, int buttons, bool has_option) {
  MessageLayout layout;
  // Three buttons: 2 × 1200 + 1080 = 3480.
  layout.buttonsWidth = (buttons - 1) * kMsgButtonPitch + kMsgButtonWidth;
  // With three buttons, a 3000-wide text gives 3960 > 3480, so the width is 4200; a 2000-wide text
  // gives 3480 + 480 = 3960.
  layout.width = text_width + kMsgTextLeft > layout.buttonsWidth ? text_width + 1200
                                                                  : layout.buttonsWidth + 480;
  layout.height = text_height <= 255 ? 1170 : text_height + 915;
  if (has_option) layout.height += kMsgOptionHeight;

  layout.buttonTop = layout.height - 555;
  int x = (layout.width - layout.buttonsWidth) / 2 - 50;
  for (int i = 0; i < buttons; ++i) {
    layout.buttonLefts.push_back(x);
    x += kMsgButtonPitch;
  }
  layout.optionTop = layout.height - 915;
  // The check box starts under the text and ends 240 before the right edge.
  layout.optionWidth = layout.width - kMsgTextLeft - 240;

  // Buttons and check box were placed before the notice loses its 315.
  if (buttons == 0) {
    layout.notice = true;
    layout.height -= 315;
  }
  return layout;
}

}  // namespace tenvik::program
